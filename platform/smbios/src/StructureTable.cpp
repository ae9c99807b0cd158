/*
 * Cuts raw SMBIOS table bytes into structures. splitTable hands the unread rest to
 * measureStructure, keeps the measured span and moves on by its size. A structure that cannot be
 * measured ends the walk, because the start of the next one is then unknown. The spans point into
 * the caller's bytes, which must outlive them.
 */
#include "StructureTable.h"

#include "HexText.h"

namespace torvin::smbios {

namespace {

constexpr std::size_t kHeaderLength = 4;
constexpr std::uint8_t kEndOfTable = 127;

}  // namespace

std::size_t measureStructure(std::span<const std::uint8_t> bytes, std::string& problem) {
    if (bytes.size() < kHeaderLength) {
        problem = "only " + std::to_string(bytes.size()) + " bytes are left, less than a structure header";
        return 0;
    }
    const std::size_t formatted = bytes[1];
    if (formatted < kHeaderLength) {
        problem = "its formatted length " + std::to_string(formatted) + " is below 4";
        return 0;
    }
    if (formatted > bytes.size()) {
        problem = "its formatted area of " + std::to_string(formatted) + " bytes runs past the end of the table";
        return 0;
    }
    // The search starts behind the formatted area, whose own zero bytes must not end it. With
    // length 4 and no strings, the NULs at 4 and 5 give size 6.
    for (std::size_t i = formatted; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0) return i + 2;
    }
    problem = "its string set has no closing double NUL before the end of the table";
    return 0;
}

SplitTable splitTable(std::span<const std::uint8_t> table, WalkLimits limits) {
    SplitTable split;
    std::size_t offset = 0;
    while (offset < table.size()) {
        // Tested before the cap, so a table limited to exactly 65535 structures ends here without
        // a problem.
        if (limits.maxStructures != 0 && split.structures.size() == limits.maxStructures) break;
        if (split.structures.size() == kMaxStructures) {
            split.problem = "the table holds more than " + std::to_string(kMaxStructures) +
                            " structures, the most torvin reads of one; the walk stops at table offset " +
                            hexText(offset, 4);
            break;
        }
        const auto rest = table.subspan(offset);
        std::string why;
        const std::size_t size = measureStructure(rest, why);
        if (size == 0) {
            split.problem = "structure " + std::to_string(split.structures.size() + 1) + " at table offset " +
                            hexText(offset, 4) + " is broken: " + why;
            break;
        }
        split.structures.push_back(rest.first(size));
        offset += size;
        // Tested after the push, so the end marker itself is in the list.
        if (limits.endsAtType127 && rest[0] == kEndOfTable) break;
    }
    return split;
}

}  // namespace torvin::smbios
