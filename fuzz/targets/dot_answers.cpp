// Dot-command answers through the simulated SP: the firmware records read by
// the layout table (readSPFirmwareVpd, getSPFirmwareVpd), named by the
// neighbour's computer systems. The input is read as fuzz/support/DotInput.h
// describes; component_vpd reads the same format for the component VPD.
#include <string>

#include "DotInput.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::DotInput dot = spfw::fuzz::readDotInput(data, size, spfw::fuzz::DotReader::firmware);
    const spfw::fuzz::InputHost inputHost({}, std::move(dot.sp), std::move(dot.host));

    spfw::fuzz::Plugin plugin;
    auto& library = *NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    // Read once: getSPFirmwareVpd builds from the records kept here.
    plugin->spFirmwareRecords = plugin->readSPFirmwareVpd(library);
    for (const auto& record : plugin->spFirmwareRecords) {
        const int node = std::stoi(record.values.at("SourceNode"));
        spfw::fuzz::expect(node >= 1 && node <= dot.nodes, "a record names a node the SP does not have");
    }
    plugin->getSPFirmwareVpd(library, plugin.ns());

    for (const int list : {spfirmwarevpd::kSPROMFirmwareVPDMain, spfirmwarevpd::kSPROMFirmwareVPDBootROM}) {
        for (const auto& firmware : plugin.stored(list)) {
            const std::string name = spfw::fuzz::propertyText(firmware, "Name");
            spfw::fuzz::expect(name.starts_with("Node "), "an SP firmware instance lacks its node in the name");
            spfw::fuzz::expect(!dot.spName || name.find(*dot.spName) != std::string::npos,
                               "an SP firmware instance is not named by the lowest node's computer system");
        }
    }
    return 0;
}
