/*
 * Hands collected rows to the host: the class is looked up once, then each entry becomes a host
 * instance that is created, filled and delivered. Only TTorvinException is caught here, so any
 * other exception leaves deliverRows and ends the delivery.
 */
#include "plugin/DeliverRows.h"

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"
#include "torvin/TTorvinException.h"

namespace serverinventory {

namespace {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::TCIMSchemaHelper;
using NVeltroTorvin20::TRootObject;
using NVeltroTorvin20::TTorvinException;

const CallContext& pluginContext() {
    static const CallContext context{{TCIMSchemaHelper::kContextName, TCIMValue(TCIMSchemaHelper::kPluginNSPName)}};
    return context;
}

void logFailure(const std::string& text, const TTorvinException& e) {
    std::string line = "ServerInventory: " + text + ": " + e.what();
    if (!e.detail().empty()) line += ": " + e.detail();
    TRootObject::GetCoreLogger()->Write(0, line);
}

}  // namespace

void deliverRows(NVeltroTorvin20::ICIMNamespace& ns, const std::string& className,
                 const std::vector<InstanceRows>& instances) {
    // With no instances the class is not even looked up, so a machine without such parts logs
    // nothing about it.
    if (instances.empty()) return;
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> cls;
    try {
        cls = ns.GetClass(className, pluginContext());
    } catch (const TTorvinException& e) {
        logFailure("no class " + className, e);
        return;
    }
    if (!cls) return;
    const CallContext none;
    std::string name;
    for (const InstanceRows& rows : instances) {
        // These two live outside the try block so that the handler can tell what failed: a
        // property name wins over the step, so a refused Tag is logged as "cannot set Tag".
        const char* step = "cannot create an instance";
        const char* property = nullptr;  // the row being set, if any
        try {
            const boost::shared_ptr<NVeltroTorvin20::ICIMInstance> instance = cls->CreateInstance(none);
            if (!instance) continue;
            for (const Row& row : rows) {
                property = row.name;
                name.assign(row.name);
                instance->SetProperty(name, row.value, none);
            }
            // Without this reset a failing Deliver would be blamed on the last property set.
            property = nullptr;
            step = "cannot deliver an instance";
            instance->Deliver(none);
        } catch (const TTorvinException& e) {
            logFailure(className + ": " + (property != nullptr ? std::string("cannot set ") + property : step), e);
        }
    }
}

}  // namespace serverinventory
