#pragma once
#include <vector>

#include "plugin/InstanceRows.h"

namespace serverinventory {

class SourceContext;

// The collectors of the physical classes: every SMBIOS structure of the
// class's type, read and mapped, in table order.
std::vector<InstanceRows> collectSystems(SourceContext& context);
std::vector<InstanceRows> collectBoards(SourceContext& context);
std::vector<InstanceRows> collectChassis(SourceContext& context);
std::vector<InstanceRows> collectProcessors(SourceContext& context);
std::vector<InstanceRows> collectMemory(SourceContext& context);
std::vector<InstanceRows> collectPowerSupplies(SourceContext& context);

}  // namespace serverinventory
