/*
 * Finds the first System Information structure and derives a four-character machine type from its
 * product name or, failing that, its SKU number. Both are read through structureString, which
 * gives the empty text for a field or string that is not there, so missing data simply fails the
 * pattern tests.
 */
#include "live/MachineTypeFromSmbios.h"

#include <algorithm>
#include <cctype>

namespace torvin::cli {

namespace {

constexpr std::uint8_t kSystemInformation = 1;
constexpr std::size_t kProductNameOffset = 5;
constexpr std::size_t kSkuOffset = 0x19;

// String `number` of the structure's string set, or "" when it has none.
std::string structureString(const torvin::smbios::StructureView& s, std::size_t offset) {
    // A structure too short to have the field ends here, before its strings could be mistaken for
    // field bytes.
    if (offset >= s.formattedLength() || offset >= s.bytes.size()) return {};
    const std::uint8_t number = s.bytes[offset];
    if (number == 0) return {};
    std::size_t pos = s.formattedLength();
    // Strings follow the formatted area, each ended by a zero byte and counted from 1. For number
    // 2 in "AB", 0, "CD", 0, 0 the first pass steps over "AB" and the second returns "CD"; an
    // empty string ends the set.
    for (std::uint8_t n = 1; pos < s.bytes.size(); ++n) {
        const auto end = std::find(s.bytes.begin() + static_cast<std::ptrdiff_t>(pos), s.bytes.end(), 0);
        if (n == number) return std::string(s.bytes.begin() + static_cast<std::ptrdiff_t>(pos), end);
        if (end == s.bytes.end() || end == s.bytes.begin() + static_cast<std::ptrdiff_t>(pos)) break;
        pos = static_cast<std::size_t>(end - s.bytes.begin()) + 1;
    }
    return {};
}

bool alnumRun(const std::string& text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::string machineTypeFromSmbios(std::span<const torvin::smbios::StructureView> structures) {
    for (const auto& s : structures) {
        if (s.type() != kSystemInformation) continue;
        const std::string product = structureString(s, kProductNameOffset);
        const std::size_t bracket = product.find("-[");
        if (bracket != std::string::npos && alnumRun(product, bracket + 2, 4)) return product.substr(bracket + 2, 4);
        const std::string sku = structureString(s, kSkuOffset);
        if (sku.size() == 7 && alnumRun(sku, 0, 7)) return sku.substr(0, 4);
        // The first structure of this type decides, even when it yields nothing.
        return {};
    }
    return {};
}

}  // namespace torvin::cli
