#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "plugin/DotCommandLayout.h"
#include "plugin/SPFirmwareRecord.h"
#include "plugin/ServedClasses.h"
#include "spdriver/SPLibrary.h"
#include "torvin/ICIM.h"
#include "torvin/Plugin.h"
#include "torvin/TCIMDateTime.h"
#include "torvin/TCIMValue.h"
#include "torvin/TTorvinStatusCode.h"

namespace spfirmwarevpd {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::ICIMClass;
using NVeltroTorvin20::ICIMInstance;
using NVeltroTorvin20::ICIMNamespace;
using NVeltroTorvin20::SPLibrary;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;
using NVeltroTorvin20::TTorvinStatusCode;

using NamespacePtr = boost::shared_ptr<ICIMNamespace>;
using InstancePtr = boost::shared_ptr<ICIMInstance>;
using InstanceList = std::vector<InstancePtr>;

// Status results of the collectors.
constexpr unsigned kStatusOk = 0;
constexpr unsigned kStatusFailed = 3;

// Size of every dot-command answer buffer.
constexpr int kAnswerSize = 2048;

// Values from CIM's value maps of SoftwareElementState and
// TargetOperatingSystem. Every firmware element the plug-in builds is running
// and tied to no operating system ("Not Applicable"); the USB tape drives'
// firmware alone is reported as executable, for the operating system "Other".
constexpr unsigned short kSoftwareElementExecutable = 2;
constexpr unsigned short kSoftwareElementRunning = 3;
constexpr unsigned short kTargetOsOther = 1;
constexpr unsigned short kTargetOsNotApplicable = 66;

// One property of an instance a builder makes: its name, its value and the
// message logged when the host refuses it. A row refers to its name (a
// literal, whose length is known when the program is compiled) and its
// message instead of holding copies, so it must not outlive the message it
// was given: rows are built where they are passed on. Copies would add 13.6%
// to the collection run of a server of 32 nodes of 64 DIMMs
// (docs/performance.md).
struct PropertyRow {
    std::string_view name;
    TCIMValue value;
    std::string_view failureMessage;
};

// The plug-in object: the collectors are its member operations and its
// fields are the plug-in's shared state.
class SPFirmwareVpd : public NVeltroTorvin20::IPluginCallbacks, public NVeltroTorvin20::IPluginBasicQueryCallbacks {
public:
    SPFirmwareVpd();
    ~SPFirmwareVpd() override;
    SPFirmwareVpd(const SPFirmwareVpd&) = delete;
    SPFirmwareVpd& operator=(const SPFirmwareVpd&) = delete;

    // IPluginCallbacks
    int GetFlags() override;
    std::string GetName() override;
    std::string GetVersion() override;
    std::string GetInterfaceVersion() override;
    void Release() override;
    void Initialize() override;
    void Uninitialize() override;

    // IPluginBasicQueryCallbacks
    void BasicQuery(NamespacePtr ns, const std::vector<boost::shared_ptr<ICIMClass>>& classes) override;

    // Query dispatch and collection
    void collectAll(NamespacePtr ns);

    // Instance assembly
    // The plug-in context of class lookups: its one entry names the plug-in.
    static CallContext makeCallContext();
    InstancePtr newInstance(const NamespacePtr& ns, const std::string& className);
    void setInstanceProperty(const InstancePtr& instance, const std::string& name, const TCIMValue& value);
    void addInstance(int listIndex, const InstancePtr& instance);
    // The index in instanceLists of the list that holds className's
    // instances, or -1 for a class without a list.
    int instanceListOf(const std::string& className) const;
    void deliverInstances(const std::string& className);
    // Creates an instance of the served class, sets the rows in order and
    // appends it to the class's instance list once every row is set. A refused step logs
    // its message at severity 0, drops the instance and gives kStatusFailed.
    // The rows are read where the builder wrote them, not copied.
    unsigned buildInstance(const NamespacePtr& ns, ClassIndex served, const std::string& creationFailure,
                           std::initializer_list<PropertyRow> rows);
    // Sets the rows in order on an instance; at the first refused row logs its
    // message at severity 0 and returns false.
    bool setProperties(const InstancePtr& instance, std::span<const PropertyRow> rows);

    // SMBIOS walking and machine identification
    void getMachineType(unsigned& status, std::string& type);
    void getType11(unsigned& status);
    static bool isVexaMachineType(std::string type);

    // System BIOS
    void getBIOSstructure(unsigned& status, SPLibrary* library, NamespacePtr ns);
    void sendBiosVpdCommand(unsigned& status, SPLibrary* library, std::uint8_t* answer, int node);
    void setDateTimeProperty(unsigned& status, InstancePtr instance, std::string propertyName, std::string dateText,
                             TCIMDateTime* dateTime, bool convertOnly);

    // Diagnostics firmware
    void getDiagsFirmware(unsigned& status, NamespacePtr ns, SPLibrary* library);
    void createDiagInstance(unsigned& status, NamespacePtr ns, std::string text);
    void getDiagsVpdFromSP(unsigned& status, NamespacePtr ns, SPLibrary* library);
    void sendDiagVpdCommand(unsigned& status, SPLibrary* library, std::uint8_t* answer, int node);
    static bool isVersionText(const char* text, std::size_t length);

    // SP firmware
    void loadLayoutStrings();
    static std::vector<DotCommandLayout> parseLayouts(const std::vector<std::string>& entries);
    std::vector<SPFirmwareRecord> readSPFirmwareVpd(SPLibrary& library);
    TTorvinStatusCode getSPFirmwareVpd(SPLibrary& library, NamespacePtr ns);
    std::string getSPName();
    TTorvinStatusCode getSPFirmwareFromSmbios(NamespacePtr ns);
    TTorvinStatusCode createSmbiosSPFirmwareInstance(NamespacePtr ns, std::string key, std::string value,
                                                     std::string elementId);
    TTorvinStatusCode getQuellFirmware(SPLibrary& library, NamespacePtr ns);

    // Component VPD
    unsigned getComponentVpd(SPLibrary& library, NamespacePtr ns);
    unsigned createVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                               NamespacePtr ns);
    unsigned createPlanarVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                     NamespacePtr ns);
    unsigned createDimmVpdInstance(const char* component, const char* nodeName, const std::uint8_t* answer,
                                   int dimmNumber, NamespacePtr ns);
    static std::string getJedecManufacturer(const std::uint8_t* field);

    // Peripherals
    void checkVexa(NamespacePtr ns);
    unsigned getVexaFirmware(NamespacePtr ns);
    unsigned createVexaInstance(NamespacePtr ns);
    void getUSBTapeFirmware(NamespacePtr ns);
    void checkIpmiFru(NamespacePtr ns);

    // Logging: the core logger, and the core logger together with fdrWriteLog.
    static void log(int severity, const std::string& text);
    static void logBoth(int severity, const std::string& text);

    // Fields, in the order the object's life cycle relies on.
    std::array<std::string, kClassNameCount> classNames;
    std::int32_t spRecordClassCount;
    bool collected;
    std::string machineType;
    std::string vexaFirmwareVersion;
    bool ipmiFruInUse;
    bool vexaPresent;
    bool ipmiFruChecked;
    std::array<InstanceList, kInstanceListCount> instanceLists;
    std::map<std::string, std::string> OemStringMap;
    std::vector<SPFirmwareRecord> spFirmwareRecords;
    std::vector<std::string> layoutStrings;

    // Whether the plug-in manager took the object; the load handler frees an
    // object that nobody owns.
    bool isRegistered() const { return registered_; }

private:
    bool registered_ = false;
};

// The library's load handler, with the shape of the Windows entry point.
// Reason 1 (process attach) creates and registers the plug-in object.
int spfirmwarevpdLoadHandler(void* module, unsigned long reason, void* reserved);

}  // namespace spfirmwarevpd
