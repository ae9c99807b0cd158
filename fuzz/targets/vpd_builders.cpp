// The VPD builders on one answer: the input is the start of the 2048-byte
// answer buffer (the rest is zero), read as a component, a planar and a DIMM
// (SPD image) answer. Each builder must store one instance with its whole
// property list, and the JEP106 decoder must name a maker of its table or
// none.
#include <algorithm>
#include <array>
#include <cstring>

#include "FuzzHost.h"
#include "VpdShapes.h"
#include "vpd/JedecManufacturerTable.h"

namespace {

bool inJedecTable(const std::string& name) {
    for (const auto& bank : spfirmwarevpd::JedecManufacturerTable) {
        for (const char* maker : bank) {
            if (maker != nullptr && name == maker) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<spfw::fuzz::VpdShape> shapes = spfw::fuzz::vpdShapes();
    std::array<std::uint8_t, spfirmwarevpd::kAnswerSize> answer{};
    std::memcpy(answer.data(), data, std::min(size, answer.size()));
    const spfw::fuzz::InputHost inputHost;
    spfw::fuzz::Plugin plugin;
    const auto ns = plugin.ns();
    plugin->createVpdInstance("Power Supply 1", "Node 2", answer.data(), ns);
    plugin->createPlanarVpdInstance("Planar", "", answer.data(), ns);
    plugin->createDimmVpdInstance("DIMM", "Node 1", answer.data(), size % 300, ns);

    const auto& stored = plugin.stored(spfirmwarevpd::kVpd);
    spfw::fuzz::expect(stored.size() == shapes.size(), "a builder stored no instance");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        spfw::fuzz::expect(spfw::fuzz::hasShape(stored[i], shapes[i]), "a VPD instance lacks properties");
    }
    for (const std::uint8_t* field : {answer.data() + 64, answer.data()}) {
        const std::string maker = spfirmwarevpd::SPFirmwareVpd::getJedecManufacturer(field);
        spfw::fuzz::expect(maker.empty() || inJedecTable(maker), "the JEP106 decoder named no maker of its table");
    }
    return 0;
}
