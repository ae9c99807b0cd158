#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace torvin::smbios {

// The size of the structure at the start of bytes: header, formatted area and
// string set through its closing double NUL. 0 when the bytes hold no
// well-formed structure; problem then says what is wrong. Reads nothing
// outside bytes.
std::size_t measureStructure(std::span<const std::uint8_t> bytes, std::string& problem);

// The most structures a table is cut into: what the structure count of a
// 32-bit entry point can hold, and more handles than a table can give
// distinct structures. It bounds the memory of a run (every structure can
// become an instance) whatever length a table claims.
constexpr std::size_t kMaxStructures = 65535;

// Where a table's walk ends besides the end of its bytes.
struct WalkLimits {
    std::uint32_t maxStructures = 0;  // 0: no count
    bool endsAtType127 = false;       // 64-bit entry points only: 32-bit tables can hold OEM structures after it
};

struct SplitTable {
    std::vector<std::span<const std::uint8_t>> structures;
    // Empty when the walk reached its end; else where and why it stopped.
    std::string problem;
};

// Cuts a table into its structures, in table order, up to the first broken
// one or to kMaxStructures, the problem then naming the cap.
SplitTable splitTable(std::span<const std::uint8_t> table, WalkLimits limits);

}  // namespace torvin::smbios
