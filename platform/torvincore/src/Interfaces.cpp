// Out-of-line destructors give every interface one home for its type
// information, so that dynamic casts work across the host and its plug-ins.
#include "torvin/ICIM.h"
#include "torvin/ILogger.h"
#include "torvin/Plugin.h"

namespace NVeltroTorvin20 {

ICIMProperty::~ICIMProperty() = default;
ICIMInstance::~ICIMInstance() = default;
ICIMClass::~ICIMClass() = default;
ICIMNamespace::~ICIMNamespace() = default;
IPluginCallbacks::~IPluginCallbacks() = default;
IPluginBasicQueryCallbacks::~IPluginBasicQueryCallbacks() = default;
TPluginManagerNamespace::~TPluginManagerNamespace() = default;
ILogger::~ILogger() = default;

}  // namespace NVeltroTorvin20
