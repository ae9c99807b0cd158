#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace spfirmwarevpd {

// What the VPD answers of the SP say, each text field up to its first NUL.
// The answer buffer is zeroed before a request, so a field the SP does not
// send reads as empty.

// Power supplies, the power backplane, the processor card and the DASD
// backplanes.
struct ComponentVpdRecord {
    std::string partNumber;
    std::string fruNumber;
    std::string serialNumber;
    std::string vendor;
    std::string slot;
};

struct PlanarVpdRecord {
    std::string serialNumber;
    std::string partNumber;
};

// A DDR2 module's SPD bytes. vendor: the JEP106 name of its manufacturer,
// empty when the code names none; serialNumber: eight upper-case hex
// digits, empty for a serial of four zero bytes.
struct DimmVpdRecord {
    std::string vendor;
    std::string location;
    std::string partNumber;
    std::string revision;
    std::string serialNumber;
};

// `answer` is a whole answer buffer; bytes past it read as 0.
ComponentVpdRecord readComponentVpd(std::span<const std::uint8_t> answer);
PlanarVpdRecord readPlanarVpd(std::span<const std::uint8_t> answer);
DimmVpdRecord readDimmVpd(std::span<const std::uint8_t> answer);

}  // namespace spfirmwarevpd
