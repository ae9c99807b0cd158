/*
 * Finds the TPMs whose caps text names a firmware version, trying two places for that text and
 * picking its fields out line by line.
 */
#include "linux/TpmDevices.h"

#include "linux/MachineText.h"

namespace serverinventory::linux_machine {

bool readTpmCaps(std::string_view caps, TpmDevice& device) {
    while (!caps.empty()) {
        const std::size_t end = std::min(caps.find('\n'), caps.size());
        const std::string_view line = caps.substr(0, end);
        caps.remove_prefix(std::min(end + 1, caps.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // The key is compared untrimmed and must match exactly: "Firmware version: 6.40" splits at
        // the first colon into that key and the value "6.40". Where a key is repeated, the last
        // line wins.
        const std::string_view key = line.substr(0, colon);
        const std::string value = trimmed(line.substr(colon + 1));
        if (key == "Manufacturer") device.manufacturer = value;
        if (key == "TCG version") device.specVersion = value;
        if (key == "Firmware version") device.firmwareVersion = value;
    }
    // The fields found so far stay in the device even when this is false; readTpmDevices then
    // discards it.
    return !device.firmwareVersion.empty();
}

std::vector<TpmDevice> readTpmDevices() {
    std::vector<TpmDevice> tpms;
    for (const std::string& name : entriesStartingWith("sys/class/tpm", "tpm")) {
        // Kernels before 4.12 kept the attributes in the device's folder.
        const std::string folder = "sys/class/tpm/" + name + "/";
        auto caps = fileBytes(folder + "caps", kMaxAttributeBytes);
        // The second place is tried only when the first cannot be read, not when its text lacks a
        // firmware version.
        if (!caps) caps = fileBytes(folder + "device/caps", kMaxAttributeBytes);
        TpmDevice device{name, "", "", ""};
        if (caps && readTpmCaps(*caps, device)) tpms.push_back(std::move(device));
    }
    return tpms;
}

}  // namespace serverinventory::linux_machine
