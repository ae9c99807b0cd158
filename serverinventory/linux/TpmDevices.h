#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serverinventory::linux_machine {

// A TPM whose firmware version the kernel shows.
struct TpmDevice {
    std::string name;             // tpm0
    std::string manufacturer;     // the caps text's manufacturer ("0x49465800"), or empty
    std::string specVersion;      // the TCG version ("1.2"), or empty
    std::string firmwareVersion;  // "6.40"
};

// The TPMs of sys/class/tpm in number order whose "caps" attribute (TPM 1.2;
// in the device's folder on older kernels) names a firmware version. A TPM 2.0 shows none in sysfs and is left out.
std::vector<TpmDevice> readTpmDevices();

// The fields of a TPM 1.2 caps text ("Manufacturer: 0x...", "TCG version:
// 1.2", "Firmware version: 6.40", a line each) into the device; false when it
// names no firmware version.
bool readTpmCaps(std::string_view caps, TpmDevice& device);

}  // namespace serverinventory::linux_machine
