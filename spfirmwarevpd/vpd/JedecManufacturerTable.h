#pragma once
#include <array>

namespace spfirmwarevpd {

constexpr int kJedecBankCount = 7;
constexpr int kJedecCodesPerBank = 126;

using JedecTable = std::array<std::array<const char*, kJedecCodesPerBank>, kJedecBankCount>;

// JEP106 manufacturer names by [bank - 1][code - 1]; null where the table
// names no manufacturer. Generated at build time from vpd/jep106.tsv.
extern const JedecTable JedecManufacturerTable;

}  // namespace spfirmwarevpd
