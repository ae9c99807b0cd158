#include "EntryPoint.h"

#include <algorithm>

#include "HexText.h"

namespace torvin::smbios {

namespace {

constexpr std::uint8_t kAnchor64[] = {'_', 'S', 'M', '3', '_'};
constexpr std::uint8_t kAnchor32[] = {'_', 'S', 'M', '_'};
constexpr std::uint8_t kAnchorDmi[] = {'_', 'D', 'M', 'I', '_'};
// The `_DMI_` part: on its own as a legacy entry point, or at offset 0x10 of `_SM_`.
constexpr std::size_t kDmiPartOffset = 0x10;
constexpr std::size_t kDmiPartLength = 0x0F;

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::uint8_t (&anchor)[N]) {
    return bytes.size() >= N && std::equal(anchor, anchor + N, bytes.begin());
}

std::uint8_t byteSum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    return static_cast<std::uint8_t>(sum);
}

std::uint64_t little(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[offset + i];
    return value;
}

bool checksumHolds(std::span<const std::uint8_t> covered, const char* what, std::string& problem) {
    const std::uint8_t sum = byteSum(covered);
    if (sum == 0) return true;
    problem = std::string("the ") + what + " checksum is wrong: its " + std::to_string(covered.size()) +
              " bytes sum to " + hexText(sum, 2) + ", not 0";
    return false;
}

// The length byte must be one that firmware is known to write, and the bytes
// it announces must all be there.
bool lengthHolds(std::span<const std::uint8_t> bytes, std::size_t lengthOffset, std::size_t low, std::size_t high,
                 std::size_t needed, const char* what, std::string& problem) {
    if (bytes.size() <= lengthOffset) {
        problem =
            std::string("the ") + what + " entry point is cut off after " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    const std::size_t length = bytes[lengthOffset];
    if (length < low || length > high) {
        problem = std::string("the ") + what + " entry point length " + hexText(bytes[lengthOffset], 2) +
                  " is not one from " + hexText(low, 2) + " to " + hexText(high, 2);
        return false;
    }
    if (bytes.size() < std::max(length, needed)) {
        problem = std::string("the ") + what + " entry point announces " + std::to_string(length) +
                  " bytes, but only " + std::to_string(bytes.size()) + " are there";
        return false;
    }
    return true;
}

std::optional<EntryPoint> parse64(std::span<const std::uint8_t> bytes, std::string& problem) {
    if (!lengthHolds(bytes, 0x06, 0x18, 0x20, 0x18, "_SM3_", problem)) return std::nullopt;
    if (!checksumHolds(bytes.first(bytes[0x06]), "_SM3_ entry point", problem)) return std::nullopt;
    EntryPoint ep;
    ep.is64Bit = true;
    ep.tableLength = static_cast<std::uint32_t>(little(bytes, 0x0C, 4));
    ep.tableAddress = little(bytes, 0x10, 8);
    ep.version = TableVersion{bytes[0x07], bytes[0x08], bytes[0x09]};
    return ep;
}

std::optional<EntryPoint> parseDmiPart(std::span<const std::uint8_t> part, const char* what, std::string& problem) {
    if (!startsWith(part, kAnchorDmi)) {
        problem = "the _SM_ entry point has no _DMI_ anchor at offset 0x10";
        return std::nullopt;
    }
    if (!checksumHolds(part.first(kDmiPartLength), what, problem)) return std::nullopt;
    EntryPoint ep;
    ep.tableLength = static_cast<std::uint32_t>(little(part, 0x06, 2));
    ep.tableAddress = little(part, 0x08, 4);
    ep.structureCount = static_cast<std::uint16_t>(little(part, 0x0C, 2));
    return ep;
}

std::optional<EntryPoint> parse32(std::span<const std::uint8_t> bytes, std::string& problem) {
    // 1Eh was the length the first 2.1 documents gave; 20h occurs in real firmware.
    if (!lengthHolds(bytes, 0x05, 0x1E, 0x20, kDmiPartOffset + kDmiPartLength, "_SM_", problem)) {
        return std::nullopt;
    }
    if (!checksumHolds(bytes.first(bytes[0x05]), "_SM_ entry point", problem)) return std::nullopt;
    auto ep = parseDmiPart(bytes.subspan(kDmiPartOffset), "_DMI_ intermediate", problem);
    if (ep) ep->version = TableVersion{bytes[0x06], bytes[0x07], 0};
    return ep;
}

std::optional<EntryPoint> parseLegacy(std::span<const std::uint8_t> bytes, std::string& problem) {
    if (bytes.size() < kDmiPartLength) {
        problem = "the _DMI_ entry point is cut off after " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    auto ep = parseDmiPart(bytes, "_DMI_ entry point", problem);
    // The BCD revision: 21h is 2.1.
    if (ep) ep->version = TableVersion{static_cast<std::uint8_t>(bytes[0x0E] >> 4), static_cast<std::uint8_t>(bytes[0x0E] & 0x0F), 0};
    return ep;
}

}  // namespace

std::optional<EntryPoint> parseEntryPoint(std::span<const std::uint8_t> bytes, std::string& problem) {
    if (startsWith(bytes, kAnchor64)) return parse64(bytes, problem);
    if (startsWith(bytes, kAnchor32)) return parse32(bytes, problem);
    if (startsWith(bytes, kAnchorDmi)) return parseLegacy(bytes, problem);
    problem = "no entry point: the data does not begin with _SM3_, _SM_ or _DMI_";
    return std::nullopt;
}

}  // namespace torvin::smbios
