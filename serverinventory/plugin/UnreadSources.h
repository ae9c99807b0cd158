#pragma once
#include <string>

namespace serverinventory {

// Tells the host that a source exists on this machine and could not be read
// (a sysfs file that refuses the read, a device that does not answer): the
// run then names it and exits 4. A source that is absent is no problem and is
// not reported. Also written to the core log at severity 1.
void reportUnreadSource(const std::string& source, const std::string& reason);

}  // namespace serverinventory
