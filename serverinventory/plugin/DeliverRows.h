#pragma once
#include <string>
#include <vector>

#include "plugin/InstanceRows.h"
#include "torvin/ICIM.h"

namespace serverinventory {

// Creates one instance of className per entry, sets its rows in order and
// delivers it. A host step that fails (the class, an instance, a property
// refused) drops that instance alone and is logged at severity 0, naming the
// class and the property; the others are still delivered.
void deliverRows(NVeltroTorvin20::ICIMNamespace& ns, const std::string& className,
                 const std::vector<InstanceRows>& instances);

}  // namespace serverinventory
