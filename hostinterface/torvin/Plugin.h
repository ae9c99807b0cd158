#pragma once
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "torvin/Export.h"
#include "torvin/ICIM.h"

namespace NVeltroTorvin20 {

// Identity and life cycle of a plug-in, as the plug-in manager drives it.
class TORVINCORE_API IPluginCallbacks {
public:
    virtual ~IPluginCallbacks();
    virtual int GetFlags() = 0;
    virtual std::string GetName() = 0;
    virtual std::string GetVersion() = 0;
    virtual std::string GetInterfaceVersion() = 0;
    virtual void Release() = 0;
    virtual void Initialize() = 0;
    virtual void Uninitialize() = 0;
};

// The instance query of a plug-in.
class TORVINCORE_API IPluginBasicQueryCallbacks {
public:
    virtual ~IPluginBasicQueryCallbacks();
    virtual void BasicQuery(boost::shared_ptr<ICIMNamespace> ns,
                            const std::vector<boost::shared_ptr<ICIMClass>>& classes) = 0;
};

// The plug-in manager's record of one registered plug-in.
class TORVINCORE_API TPluginManagerProvider {
public:
    explicit TPluginManagerProvider(IPluginCallbacks* plugin) : plugin_(plugin) {}
    IPluginCallbacks* GetPlugin() const { return plugin_; }

private:
    IPluginCallbacks* plugin_;
};

// The namespace through which plug-ins register themselves.
class TORVINCORE_API TPluginManagerNamespace : public ICIMNamespace {
public:
    ~TPluginManagerNamespace() override;
    // Takes ownership of the plug-in; returns the manager's record of it, or
    // null when the pointer is null.
    virtual TPluginManagerProvider* RegisterPlugin(IPluginCallbacks* plugin) = 0;
};

}  // namespace NVeltroTorvin20
