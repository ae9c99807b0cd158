#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHost.h"

namespace spfw::fuzz {

using VpdShape = std::vector<std::string>;

// The properties each VPD builder sets, in order, as it sets them on an
// answer of zero bytes: an instance stored with any other list was built
// half. Taken on a host of its own, so call it before the input's host is
// set up.
inline std::vector<VpdShape> vpdShapes() {
    const InputHost host;
    Plugin plugin;
    const auto ns = plugin.ns();
    const std::array<std::uint8_t, spfirmwarevpd::kAnswerSize> zeros{};
    plugin->createVpdInstance("Power Supply 1", "", zeros.data(), ns);
    plugin->createPlanarVpdInstance("Planar", "", zeros.data(), ns);
    plugin->createDimmVpdInstance("DIMM", "", zeros.data(), 1, ns);
    std::vector<VpdShape> shapes;
    for (const auto& instance : plugin.stored(spfirmwarevpd::kVpd)) {
        const std::vector<std::string_view> names = propertyNames(instance);
        shapes.emplace_back(names.begin(), names.end());
    }
    if (shapes.size() != 3) fail("a VPD builder stored nothing on an answer of zeros");
    return shapes;
}

inline bool hasShape(const spfirmwarevpd::InstancePtr& instance, const VpdShape& shape) {
    return std::ranges::equal(propertyNames(instance), shape);
}

}  // namespace spfw::fuzz
