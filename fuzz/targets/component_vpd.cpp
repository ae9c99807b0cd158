// Component VPD through the simulated SP (getComponentVpd): the count
// queries, the data sets tried in turn, and the builders given what the SP
// answers. The input is read as fuzz/support/DotInput.h describes, the format
// dot_answers reads for the firmware records.
#include <algorithm>

#include "DotInput.h"
#include "FuzzHost.h"
#include "VpdShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::DotInput dot = spfw::fuzz::readDotInput(data, size, spfw::fuzz::DotReader::components);
    const spfw::fuzz::InputHost inputHost({}, std::move(dot.sp), std::move(dot.host));

    spfw::fuzz::Plugin plugin;
    auto& library = *NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    plugin->getComponentVpd(library, plugin.ns());

    const auto& shapes = spfw::fuzz::vpdShapes();
    for (const auto& vpd : plugin.stored(spfirmwarevpd::kVpd)) {
        spfw::fuzz::expect(std::find(shapes.begin(), shapes.end(), spfw::fuzz::propertyNames(vpd)) != shapes.end(),
                           "a VPD instance was stored with a property list no builder sets");
    }
    return 0;
}
