#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "plugin/InstanceRows.h"
#include "plugin/SourceContext.h"
#include "torvin/ICIM.h"
#include "torvin/Plugin.h"

namespace serverinventory {

using NVeltroTorvin20::ICIMClass;
using NVeltroTorvin20::ICIMNamespace;
using NamespacePtr = boost::shared_ptr<ICIMNamespace>;

// The plug-in object. A class's sources are read the first time a query asks
// for it; later queries (torvin --repeat) deliver what that read made.
class ServerInventory : public NVeltroTorvin20::IPluginCallbacks,
                        public NVeltroTorvin20::IPluginBasicQueryCallbacks {
public:
    ServerInventory();
    ~ServerInventory() override;
    ServerInventory(const ServerInventory&) = delete;
    ServerInventory& operator=(const ServerInventory&) = delete;

    // IPluginCallbacks
    int GetFlags() override;
    std::string GetName() override;
    std::string GetVersion() override;
    std::string GetInterfaceVersion() override;
    void Release() override;
    void Initialize() override;
    void Uninitialize() override;

    // IPluginBasicQueryCallbacks: delivers the instances of each class asked
    // for, in the order asked. A class the plug-in does not serve throws
    // TTorvinException (eTorvinNotSupported).
    void BasicQuery(NamespacePtr ns, const std::vector<boost::shared_ptr<ICIMClass>>& classes) override;

    // Whether the plug-in manager took the object; the load handler frees an
    // object that nobody owns.
    bool isRegistered() const { return registered_; }

private:
    const std::vector<InstanceRows>& instancesOf(const std::string& className);

    bool registered_ = false;
    std::unique_ptr<SourceContext> context_;
    std::map<std::string, std::vector<InstanceRows>> collected_;
};

// The library's load handler, with the shape of the Windows entry point.
// Reason 1 (process attach) creates and registers the plug-in object.
int serverinventoryLoadHandler(void* module, unsigned long reason, void* reserved);

}  // namespace serverinventory
