// Component VPD through the simulated SP (getComponentVpd): the count
// queries, the data sets tried in turn, and the builders given what the SP
// answers. The input is read as fuzz/support/DotInput.h describes, the format
// dot_answers reads for the firmware records.
#include <algorithm>

#include "DotInput.h"
#include "FuzzHost.h"
#include "VpdShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<spfw::fuzz::VpdShape> shapes = spfw::fuzz::vpdShapes();
    spfw::fuzz::DotInput dot = spfw::fuzz::readDotInput(data, size, spfw::fuzz::DotReader::components);
    const spfw::fuzz::InputHost inputHost({}, std::move(dot.sp), std::move(dot.host));

    spfw::fuzz::Plugin plugin;
    auto& library = *NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    plugin->getComponentVpd(library, plugin.ns());

    for (const auto& vpd : plugin.stored(spfirmwarevpd::kVpd)) {
        spfw::fuzz::expect(std::ranges::any_of(shapes, [&vpd](const auto& shape) { return spfw::fuzz::hasShape(vpd, shape); }),
                           "a VPD instance was stored with a property list no builder sets");
    }
    return 0;
}
