#pragma once
#include <map>
#include <string>

#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

// SP node number to description, from the computer-system instances another
// plug-in serves; the first description of a node wins. Empty when the class
// is absent or any of its instances cannot be read.
std::map<int, std::string> readNodeDescriptions(NamespacePtr ns);

}  // namespace spfirmwarevpd
