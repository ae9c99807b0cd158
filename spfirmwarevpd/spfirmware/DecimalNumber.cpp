#include "spfirmware/DecimalNumber.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace spfirmwarevpd {

int readDecimal(const std::string& text) {
    // strtol saturates where atoi is undefined; long may be wider than int.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace spfirmwarevpd
