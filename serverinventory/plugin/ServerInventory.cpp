/*
 * Registers the plug-in object with the host and answers its queries. BasicQuery takes the
 * requested classes one by one, gets their rows from instancesOf and passes them to deliverRows.
 * instancesOf keeps what a collector returned, empty results included, so a class is not collected
 * again until Initialize. The collectors read through context_, so Initialize replaces it together
 * with the kept rows.
 */
#include "plugin/ServerInventory.h"

#include <boost/pointer_cast.hpp>

#include "plugin/DeliverRows.h"
#include "plugin/ServedClasses.h"
#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"
#include "torvin/TTorvinException.h"

namespace serverinventory {

using NVeltroTorvin20::TPluginManagerNamespace;
using NVeltroTorvin20::TRootObject;
using NVeltroTorvin20::TTorvinException;

ServerInventory::ServerInventory() : context_(std::make_unique<SourceContext>()) {
    boost::shared_ptr<TPluginManagerNamespace> manager =
        boost::dynamic_pointer_cast<TPluginManagerNamespace>(TRootObject::GetPluginManager());
    // A manager of another kind cannot take the plug-in: say so and stay
    // unregistered rather than dereference the empty handle.
    if (!manager) {
        TRootObject::GetCoreLogger()->Write(
            0, "ServerInventory: the plug-in manager is not a TPluginManagerNamespace; the plug-in is not registered");
        return;
    }
    // A null answer leaves registered_ false, as the early return above does.
    registered_ = manager->RegisterPlugin(this) != nullptr;
}

ServerInventory::~ServerInventory() = default;

int ServerInventory::GetFlags() { return 0; }
std::string ServerInventory::GetName() { return "ServerInventory"; }
std::string ServerInventory::GetVersion() { return "1.0"; }
std::string ServerInventory::GetInterfaceVersion() { return "1.0"; }
// The object must have been created with new and must not be touched after this call.
void ServerInventory::Release() { delete this; }

void ServerInventory::Initialize() {
    // A repeated Initialize starts afresh: nothing read before is kept.
    collected_.clear();
    context_ = std::make_unique<SourceContext>();
}

void ServerInventory::Uninitialize() {}

const std::vector<InstanceRows>& ServerInventory::instancesOf(const std::string& className) {
    const auto found = collected_.find(className);
    if (found != collected_.end()) return found->second;
    for (const ServedClass& served : servedClasses()) {
        // The right side of an assignment is evaluated first, so a collector that throws leaves no
        // empty entry behind and the next query tries again. The returned reference stays valid
        // while other classes are added, until Initialize clears the map.
        if (className == served.name) return collected_[className] = served.collect(*context_);
    }
    throw TTorvinException(NVeltroTorvin20::eTorvinNotSupported, "ServerInventory does not serve " + className);
}

void ServerInventory::BasicQuery(NamespacePtr ns, const std::vector<boost::shared_ptr<ICIMClass>>& classes) {
    if (!ns) throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument, "no namespace");
    for (const boost::shared_ptr<ICIMClass>& cls : classes) {
        // An empty handle in the request list is the caller's fault; it is
        // reported, never dereferenced.
        if (!cls) throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument, "empty class handle in request");
        const std::string name = cls->GetName(NVeltroTorvin20::CallContext());
        // Classes are delivered as the loop reaches them, so those ahead of an entry that throws
        // have already gone to the host.
        deliverRows(*ns, name, instancesOf(name));
    }
}

}  // namespace serverinventory
