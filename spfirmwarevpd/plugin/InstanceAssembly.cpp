/*
 * Creates CIM instances, fills them, keeps them in one list per served class and delivers them on
 * request. buildInstance() is the usual path: newInstance(), then setProperties(), then
 * addInstance(). deliverInstances() later finds the list by class name. newInstance() reports
 * failure by throwing, while buildInstance() turns a TTorvinException into a log entry and a
 * status.
 */
#include "plugin/SPFirmwareVpd.h"
#include "torvin/TRootObject.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TCIMSchemaHelper;
using NVeltroTorvin20::TTorvinException;

// Made in place: a map built from a braced list copies each entry out of the
// list, and this context is made anew for every instance of a run.
CallContext SPFirmwareVpd::makeCallContext() {
    CallContext context;
    context.emplace(TCIMSchemaHelper::kContextName, TCIMSchemaHelper::kPluginNSPName);
    return context;
}

InstancePtr SPFirmwareVpd::newInstance(const NamespacePtr& ns, const std::string& className) {
    // Each step is checked on its own, so the exception tells a missing namespace, an unknown
    // class and a failed creation apart.
    if (!ns) throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument, "no namespace");
    boost::shared_ptr<ICIMClass> cls = ns->GetClass(className, makeCallContext());
    if (!cls) throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "no class " + className);
    InstancePtr instance = cls->CreateInstance(CallContext());
    if (!instance) throw TTorvinException(NVeltroTorvin20::eTorvinFailure, "no instance of " + className);
    return instance;
}

void SPFirmwareVpd::setInstanceProperty(const InstancePtr& instance, const std::string& name, const TCIMValue& value) {
    instance->SetProperty(name, value, CallContext());
}

void SPFirmwareVpd::addInstance(int listIndex, const InstancePtr& instance) {
    // A bad index or a null instance is dropped silently, so the lists hold no null and
    // deliverInstances() can call Deliver without a check.
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= kInstanceListCount || !instance) return;
    instanceLists[static_cast<std::size_t>(listIndex)].push_back(instance);
}

int SPFirmwareVpd::instanceListOf(const std::string& className) const {
    for (std::size_t k = 0; k < kClassNameCount; ++k) {
        // kServedClasses and classNames are read with the same index, so their entries must stay
        // in the same order. A class marked kNoList gives -1, just like an unknown name.
        if (kServedClasses[k].list != kNoList && className == classNames[k]) return kServedClasses[k].list;
    }
    return -1;
}

void SPFirmwareVpd::deliverInstances(const std::string& className) {
    const int list = instanceListOf(className);
    if (list < 0) return;
    if (list == kVpd && ipmiFruInUse) return;
    // The list is not emptied, so a second call delivers the same instances again.
    for (const InstancePtr& instance : instanceLists[static_cast<std::size_t>(list)]) instance->Deliver(CallContext());
}

unsigned SPFirmwareVpd::buildInstance(const NamespacePtr& ns, ClassIndex served, const std::string& creationFailure,
                                      std::initializer_list<PropertyRow> rows) {
    InstancePtr instance;
    try {
        instance = newInstance(ns, classNames[served]);
    } catch (const TTorvinException&) {
        log(0, creationFailure);
        return kStatusFailed;
    }
    // An instance with a refused property is given up here, before addInstance(), so no partly
    // filled one is ever delivered. The span only views the caller's list, which lives until this
    // call returns.
    if (!setProperties(instance, std::span<const PropertyRow>(rows.begin(), rows.size()))) return kStatusFailed;
    addInstance(listOf(served), instance);
    return kStatusOk;
}

// Rows are set in the order given, and the first refusal ends the work: if row 2 of 5 fails, its
// message is logged and rows 3 to 5 are not tried.
bool SPFirmwareVpd::setProperties(const InstancePtr& instance, std::span<const PropertyRow> rows) {
    for (const PropertyRow& row : rows) {
        try {
            setInstanceProperty(instance, std::string(row.name), row.value);
        } catch (const TTorvinException&) {
            log(0, std::string(row.failureMessage));
            return false;
        }
    }
    return true;
}

}  // namespace spfirmwarevpd
