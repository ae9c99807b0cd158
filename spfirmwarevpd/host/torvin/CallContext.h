#pragma once
#include <map>
#include <string>

#include "torvin/TCIMValue.h"

namespace NVeltroTorvin20 {

// Passed by value to every call on namespaces, classes, instances and properties.
using CallContext = std::map<std::string, TCIMValue>;

}  // namespace NVeltroTorvin20
