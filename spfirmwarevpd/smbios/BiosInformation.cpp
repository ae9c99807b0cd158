#include "smbios/BiosInformation.h"

#include "smbios/SmbiosWalk.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {

constexpr std::size_t kVendorOffset = 4;
constexpr std::size_t kVersionOffset = 5;
constexpr std::size_t kSegmentOffset = 6;
constexpr std::size_t kReleaseDateOffset = 8;
constexpr std::size_t kRomSizeOffset = 9;
constexpr std::size_t kExtendedRomSizeOffset = 0x18;

constexpr std::size_t kWindowSize = 100;
constexpr int kStringBufferSize = 100;

// The string whose number is the byte at `offset`, where the area holds it.
std::optional<std::string> stringAt(const FormattedArea& area, std::span<const std::uint8_t, kWindowSize> window,
                                    std::size_t offset) {
    const auto number = area.byteAt(offset);
    if (!number) return std::nullopt;
    char text[kStringBufferSize] = {};
    NVeltroTorvin20::TOSSpecific::getBIDString(window.data(), text, static_cast<int>(kWindowSize), *number,
                                               kStringBufferSize);
    return std::string(text);
}

}  // namespace

std::optional<BiosInformation> readBiosInformation(const std::uint8_t* structure) {
    const std::optional<FormattedArea> area = formattedArea(structure);
    if (!area) return std::nullopt;
    const auto window = stringWindow<kWindowSize>(structure);
    return BiosInformation{
        .vendor = stringAt(*area, window, kVendorOffset),
        .version = stringAt(*area, window, kVersionOffset),
        .releaseDate = stringAt(*area, window, kReleaseDateOffset),
        .startingSegment = area->wordAt(kSegmentOffset),
        .romSize = area->byteAt(kRomSizeOffset),
        .extendedRomSize = area->wordAt(kExtendedRomSizeOffset),
    };
}

}  // namespace spfirmwarevpd
