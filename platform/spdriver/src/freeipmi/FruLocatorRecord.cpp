/*
 * Narrows an SDR record to a FRU device that the BMC itself serves. The record type is checked
 * first, then the locator's parameters, and the name is read last; a record that fails the first
 * two gives nothing.
 */
#include "FruLocatorRecord.h"

#include <array>

#include "PrintableText.h"

namespace torvin::spdriver {

namespace {

// The SDR record type of a FRU Device Locator.
constexpr std::uint8_t kFruDeviceLocator = 0x11;
// The BMC's own IPMB address in the 7-bit form the parser returns.
constexpr std::uint8_t kBmcAccessAddress = 0x20 >> 1;
constexpr std::uint8_t kPrimaryChannel = 0;

}  // namespace

std::optional<FruLocator> fruLocatorOf(ipmi_sdr_ctx_t sdr, std::span<const std::uint8_t> record) {
    const auto length = static_cast<unsigned>(record.size());
    std::uint16_t recordId = 0;
    std::uint8_t type = 0;
    if (ipmi_sdr_parse_record_id_and_type(sdr, record.data(), length, &recordId, &type) < 0 ||
        type != kFruDeviceLocator) {
        return std::nullopt;
    }
    std::uint8_t accessAddress = 0, id = 0, privateBus = 0, lun = 0, logical = 0, channel = 0;
    if (ipmi_sdr_parse_fru_device_locator_parameters(sdr, record.data(), length, &accessAddress, &id, &privateBus, &lun,
                                                     &logical, &channel) < 0) {
        return std::nullopt;
    }
    if (logical != 1 || accessAddress != kBmcAccessAddress || channel != kPrimaryChannel) return std::nullopt;
    std::array<char, IPMI_SDR_MAX_RECORD_LENGTH> name{};
    // The size passed leaves the last zero byte in place, so the name stays terminated. A record
    // without a readable name still gives its device, with an empty name.
    if (ipmi_sdr_parse_device_id_string(sdr, record.data(), length, name.data(), name.size() - 1) < 0) name[0] = '\0';
    return FruLocator{id, printableText(name.data())};
}

}  // namespace torvin::spdriver
