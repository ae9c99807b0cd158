#pragma once
#include "torvin/Export.h"

namespace NVeltroTorvin20 {

// A plug-in tells the host that a source it was asked to read exists and
// could not be read: `source` names it (a path, a device), `reason` says why.
// The texts are data, never a format. A host that listens for none ignores it.
TORVINCORE_API void hostReportUnreadSource(const char* source, const char* reason);

}  // namespace NVeltroTorvin20
