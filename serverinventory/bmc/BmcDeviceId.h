#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace serverinventory::bmc {

// What a BMC answers to Get Device ID (NetFn App, command 01h).
struct BmcDeviceId {
    std::uint8_t deviceId = 0;
    std::uint8_t deviceRevision = 0;    // bits 3:0 of byte 2
    std::uint8_t firmwareMajor = 0;     // bits 6:0 of byte 3, binary
    std::uint8_t firmwareMinorBcd = 0;  // byte 4, two BCD digits
    bool updateInProgress = false;      // bit 7 of byte 3: the firmware is being updated
    std::uint8_t ipmiVersionBcd = 0;    // byte 5: bits 3:0 the major digit, 7:4 the minor
    std::uint32_t manufacturerId = 0;   // the IANA enterprise number, 20 bits
    std::uint16_t productId = 0;
    std::optional<std::array<std::uint8_t, 4>> auxiliaryRevision;
};

// The answer's data bytes (after the completion code): at least 11, the four
// auxiliary firmware revision bytes when there are 15 or more. nullopt when
// fewer than 11.
std::optional<BmcDeviceId> decodeDeviceId(std::span<const std::uint8_t> data);

// "9.08": the major revision in decimal, the minor as its two BCD digits,
// as the IPMI tools print it.
std::string firmwareRevisionText(const BmcDeviceId& id);
// The minor revision as a number, where both digits are decimal.
std::optional<std::uint8_t> firmwareMinor(const BmcDeviceId& id);
// "2.0".
std::string ipmiVersionText(const BmcDeviceId& id);
// "01 00 00 00"; empty without the auxiliary bytes.
std::string auxiliaryRevisionText(const BmcDeviceId& id);

// Sends Get Device ID through the SP library's IPMI request (the BMC of this
// machine in-band, or the one --bmc names) and decodes the answer. nullopt
// where there is no library, the machine shows neither a BMC nor an IPMI
// device, the request got no answer, the completion code is not 0 or the
// answer is too short. `wrong` then says what was wrong with an answer that
// came; it stays empty when none came: the SP library tells of a peer it
// cannot reach, and a machine whose table names a BMC that no device of
// its kernel reaches has nothing to read.
std::optional<BmcDeviceId> askBmcDeviceId(std::string& wrong);

}  // namespace serverinventory::bmc
