#pragma once
#include <map>
#include <string>

#include "torvin/TCIMValue.h"

namespace NVeltroTorvin20 {

// The context of every call on namespaces, classes, instances and
// properties, passed by value as the host's interface declares it.
using CallContext = std::map<std::string, TCIMValue>;

}  // namespace NVeltroTorvin20
