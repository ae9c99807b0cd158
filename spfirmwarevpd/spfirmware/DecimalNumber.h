#pragma once
#include <string>

namespace spfirmwarevpd {

// Reads a decimal number the way atoi does (leading blanks, optional sign,
// digits; no digits give 0), except that a value outside the range of int is
// held at INT_MIN or INT_MAX instead of being undefined.
int readDecimal(const std::string& text);

}  // namespace spfirmwarevpd
