#include "smbios/OemStringList.h"

#include <cstring>

#include "smbios/SmbiosWalk.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {

constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kWindowSize = 1024;
// A string of up to 99 characters and its NUL; getBIDString cuts longer ones.
constexpr int kStringBufferSize = 100;

}  // namespace

std::vector<std::string> readOemStrings(const std::uint8_t* structure) {
    std::vector<std::string> strings;
    const std::optional<FormattedArea> area = formattedArea(structure);
    const int count = area ? area->byteAt(kCountOffset).value_or(0) : 0;
    const auto window = stringWindow<kWindowSize>(structure);
    // Each string is read as the first of what follows the one before, so
    // the window is scanned once, not once a string.
    std::size_t at = 0;
    for (int number = 1; number <= count; ++number) {
        char text[kStringBufferSize] = {};
        // A string that is not there ends the string set for every higher
        // number too: a count byte of 255 over two strings must not scan the
        // window 255 times.
        const std::uint8_t* const from = window.data() + at;
        if (!NVeltroTorvin20::TOSSpecific::getBIDString(from, text, static_cast<int>(kWindowSize - at), 1,
                                                        kStringBufferSize))
            break;
        // getBIDString found the string's NUL inside the window.
        at +=
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(std::memchr(from, 0, kWindowSize - at)) - from) +
            1;
        strings.emplace_back(text);
    }
    return strings;
}

}  // namespace spfirmwarevpd
