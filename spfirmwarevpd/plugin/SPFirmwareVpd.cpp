#include "plugin/SPFirmwareVpd.h"

#include <boost/pointer_cast.hpp>

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::TPluginManagerNamespace;
using NVeltroTorvin20::TRootObject;

SPFirmwareVpd::SPFirmwareVpd()
    : spRecordClassCount(0), collected(false), ipmiFruInUse(false), vexaPresent(false), ipmiFruChecked(false) {
    boost::shared_ptr<ICIMNamespace> root = TRootObject::GetPluginManager();
    boost::shared_ptr<TPluginManagerNamespace> manager = boost::dynamic_pointer_cast<TPluginManagerNamespace>(root);
    // A manager of another kind cannot take the plug-in: say so and stay
    // unregistered rather than dereference the empty handle.
    if (!manager) {
        log(0, "SPFirmwareVPD: the plug-in manager is not a TPluginManagerNamespace; the plug-in is not registered");
        return;
    }
    registered_ = manager->RegisterPlugin(this) != nullptr;
}

SPFirmwareVpd::~SPFirmwareVpd() = default;

int SPFirmwareVpd::GetFlags() { return 0; }
std::string SPFirmwareVpd::GetName() { return "SPFirmwareVPD"; }
std::string SPFirmwareVpd::GetVersion() { return "1.0"; }
std::string SPFirmwareVpd::GetInterfaceVersion() { return "1.0"; }

void SPFirmwareVpd::Release() { delete this; }

void SPFirmwareVpd::Initialize() {
    // A repeated Initialize returns the object to the state right after the
    // first one: what an earlier collection stored is dropped, so the next
    // query collects afresh and nothing is stored or appended twice.
    for (InstanceList& list : instanceLists) list.clear();
    OemStringMap.clear();
    spFirmwareRecords.clear();
    layoutStrings.clear();

    collected = false;
    machineType.clear();
    for (std::size_t k = 0; k < kClassNameCount; ++k) classNames[k] = kServedClasses[k].name;
    spRecordClassCount = kSpRecordClassCount;
    loadLayoutStrings();
    vexaFirmwareVersion.clear();
    ipmiFruInUse = false;
    vexaPresent = false;
    ipmiFruChecked = false;
}

void SPFirmwareVpd::Uninitialize() {}

void SPFirmwareVpd::log(int severity, const std::string& text) { TRootObject::GetCoreLogger()->Write(severity, text); }

void SPFirmwareVpd::logBoth(int severity, const std::string& text) {
    log(severity, text);
    NVeltroTorvin20::fdrWriteLog(severity, text.c_str());
}

}  // namespace spfirmwarevpd
