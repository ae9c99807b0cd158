#pragma once
#include <map>
#include <string>

#include "torvin/TCIMValue.h"

namespace NVeltroTorvin20 {

// Passed by const reference to every call on namespaces, classes, instances
// and properties: a copy per call cost a map node and its strings each time.
using CallContext = std::map<std::string, TCIMValue>;

}  // namespace NVeltroTorvin20
