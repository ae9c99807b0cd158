#pragma once
#include <boost/shared_ptr.hpp>

#include "torvin/Export.h"
#include "torvin/ICIM.h"
#include "torvin/ILogger.h"

namespace NVeltroTorvin20 {

class TORVINCORE_API TRootObject {
public:
    // The plug-in manager; plug-ins cast it to TPluginManagerNamespace.
    static boost::shared_ptr<ICIMNamespace> GetPluginManager();
    // Never null; owned by the host and never freed by callers.
    static ILogger* GetCoreLogger();
};

struct TORVINCORE_API TCIMSchemaHelper {
    static const char* const kContextName;
    static const char* const kPluginNSPName;
};

}  // namespace NVeltroTorvin20
