#pragma once
#include "DotEntryReader.h"
#include "spdriver/SimulatedServer.h"

namespace torvin::profile {

// The `sp` section; its nodes' DOT entries come from `dots`, which read them
// with the document.
spdriver::SimulatedServer parseSpSection(const Node& node, DotEntryReader& dots);

}  // namespace torvin::profile
