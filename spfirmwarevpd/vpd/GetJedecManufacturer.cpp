#include <cstddef>

#include "plugin/SPFirmwareVpd.h"
#include "vpd/JedecManufacturerTable.h"

namespace spfirmwarevpd {

namespace {
constexpr std::size_t kManufacturerFieldLength = 8;
constexpr std::uint8_t kContinuationCode = 0x7F;
constexpr std::uint8_t kParityBit = 0x80;
}  // namespace

// The field is the JEP106 identification code preceded by one 0x7F
// continuation code per bank after the first. The parity bit is cleared, not
// checked: modules with a wrong parity bit still name their maker.
std::string SPFirmwareVpd::getJedecManufacturer(const std::uint8_t* field) {
    std::size_t continuations = 0;
    while (continuations < kManufacturerFieldLength && field[continuations] == kContinuationCode) {
        ++continuations;
    }
    if (continuations >= static_cast<std::size_t>(kJedecBankCount)) {
        return {};
    }
    const int code = field[continuations] & ~kParityBit;
    if (code < 1 || code > kJedecCodesPerBank) {
        return {};
    }
    const char* name = JedecManufacturerTable[continuations][static_cast<std::size_t>(code - 1)];
    return name != nullptr ? name : std::string();
}

}  // namespace spfirmwarevpd
