/*
 * Turns the records read from a Linux machine into the common FirmwareIdentity form. Each source
 * function reads one kind of record and passes it through the matching identity function, keeping
 * the readers' order; the network source alone can drop records, as its mapping returns an
 * optional. The identity functions read nothing from the machine, so their result depends on the
 * record alone. Each instance id starts with a prefix for its kind, which keeps equal serials or
 * addresses of different kinds apart.
 */
#include "linux/LinuxFirmware.h"

#include <initializer_list>

namespace serverinventory {

namespace {

// The first of the names that is not empty.
std::string firstOf(std::initializer_list<std::string> names) {
    for (const std::string& name : names) {
        if (!name.empty()) return name;
    }
    return "";
}

std::string joined(const std::string& a, const std::string& b) {
    // With one side empty the sum is just the other side, so no stray blank appears. With both
    // empty the result is empty too, which firstOf can then pass over.
    if (a.empty() || b.empty()) return a + b;
    std::string text = a;
    text += ' ';
    text += b;
    return text;
}

std::optional<std::string> unlessEmpty(const std::string& text) {
    // Lets an optional field stay unset where the record has only an empty text.
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

template <class Record, class Map>
std::vector<FirmwareIdentity> mapped(const std::vector<Record>& records, Map map) {
    std::vector<FirmwareIdentity> found;
    found.reserve(records.size());
    for (const Record& record : records) found.push_back(map(record));
    return found;
}

}  // namespace

FirmwareIdentity nvmeIdentity(const linux_machine::NvmeController& c) {
    FirmwareIdentity f;
    // A controller without a serial is keyed by its address, and without that by its name, as in
    // "nvme:nvme0".
    f.instanceId = "nvme:" + firstOf({c.serial, c.address, c.name});
    // Without a model the title reads "NVMe controller nvme0 firmware".
    f.elementName = joined(firstOf({c.model, "NVMe controller " + c.name}), "firmware");
    f.versionString = c.firmwareRevision;
    f.deviceName = c.name;
    f.deviceBusAddress = unlessEmpty(c.address);
    f.deviceSerialNumber = unlessEmpty(c.serial);
    return f;
}

FirmwareIdentity diskIdentity(const linux_machine::ScsiDisk& d) {
    FirmwareIdentity f;
    // The first two names belong to the disk itself. The SCSI address, as in "disk:0:0:0:0", tells
    // only where it is attached, so it comes after them.
    f.instanceId = "disk:" + firstOf({d.wwn, d.serial, d.address, d.name});
    // The inner text is empty only when vendor and model both are; just then the title becomes
    // "Disk sda firmware".
    f.elementName = joined(firstOf({joined(d.vendor, d.model), "Disk " + d.name}), "firmware");
    f.versionString = d.revision;
    f.manufacturer = unlessEmpty(d.vendor);
    f.deviceName = d.name;
    f.deviceBusAddress = unlessEmpty(d.address);
    f.deviceSerialNumber = unlessEmpty(d.serial);
    if (!d.wwn.empty()) f.details.push_back({"WorldWideName", TCIMValue(d.wwn)});
    return f;
}

std::optional<FirmwareIdentity> networkIdentity(const linux_machine::NetworkAdapter& a) {
    // The reader keeps such adapters, so this is the place that leaves them out of the firmware
    // list.
    if (a.firmwareVersion.empty() || a.firmwareVersion == "N/A") return std::nullopt;
    FirmwareIdentity f;
    f.instanceId = "net:" + firstOf({a.busAddress, a.name});
    f.elementName = joined(a.driver, "network adapter " + a.name + " firmware");
    f.versionString = a.firmwareVersion;
    f.deviceName = a.name;
    f.deviceBusAddress = unlessEmpty(a.busAddress);
    f.details.push_back({"DriverName", TCIMValue(a.driver)});
    return f;
}

FirmwareIdentity microcodeIdentity(const linux_machine::CpuMicrocode& cpu) {
    FirmwareIdentity f;
    // CPU 3 gets the id "microcode:cpu3", the title "CPU 3 microcode" and the device name "cpu3".
    const std::string number = std::to_string(cpu.cpu);
    f.instanceId = "microcode:cpu" + number;
    f.elementName = "CPU " + number + " microcode";
    f.versionString = cpu.version;
    f.deviceName = "cpu" + number;
    return f;
}

FirmwareIdentity esrtIdentity(const linux_machine::EsrtEntry& e) {
    static const char* const kKinds[] = {"UEFI firmware", "UEFI system firmware", "UEFI device firmware",
                                         "UEFI driver"};
    FirmwareIdentity f;
    f.instanceId = "esrt:" + e.firmwareClass;
    // The type comes from the machine and indexes the table, so it is checked against the table's
    // size of 4 first: type 2 gives "UEFI device firmware" and the class, while type 7 falls back
    // to "UEFI firmware". A kind added to the table needs the bound raised with it.
    f.elementName = joined(e.firmwareType < 4 ? kKinds[e.firmwareType] : kKinds[0], e.firmwareClass);
    // The version is one 32-bit number whose layout is the maker's: it is
    // given as it stands, and no part of it is read as a major or minor.
    f.versionString = std::to_string(e.version);
    f.deviceName = e.entry;
    f.details.push_back({"FirmwareType", TCIMValue(static_cast<unsigned long long>(e.firmwareType))});
    if (e.lowestSupportedVersion) {
        // Given as decimal text like versionString, so that the two can be compared by eye.
        f.details.push_back({"LowestSupportedVersion", TCIMValue(std::to_string(*e.lowestSupportedVersion))});
    }
    return f;
}

FirmwareIdentity tpmIdentity(const linux_machine::TpmDevice& t) {
    FirmwareIdentity f;
    // "tpm0" loses its own prefix here, which gives "tpm:0" and not "tpm:tpm0".
    f.instanceId = "tpm:" + t.name.substr(t.name.starts_with("tpm") ? 3 : 0);
    // A specVersion of "1.2" gives "TPM 1.2 firmware", an empty one "TPM firmware".
    f.elementName = joined(joined("TPM", t.specVersion), "firmware");
    f.versionString = t.firmwareVersion;
    f.deviceName = t.name;
    if (!t.manufacturer.empty()) f.details.push_back({"TPMManufacturerID", TCIMValue(t.manufacturer)});
    return f;
}

std::vector<FirmwareIdentity> readNvmeFirmware(SourceContext&) {
    return mapped(linux_machine::readNvmeControllers(), nvmeIdentity);
}

std::vector<FirmwareIdentity> readDiskFirmware(SourceContext&) {
    return mapped(linux_machine::readScsiDisks(), diskIdentity);
}

std::vector<FirmwareIdentity> readNetworkFirmware(SourceContext&) {
    std::vector<FirmwareIdentity> found;
    for (const auto& adapter : linux_machine::readNetworkAdapters()) {
        if (auto f = networkIdentity(adapter)) found.push_back(std::move(*f));
    }
    return found;
}

std::vector<FirmwareIdentity> readMicrocodeFirmware(SourceContext&) {
    return mapped(linux_machine::readCpuMicrocode(), microcodeIdentity);
}

std::vector<FirmwareIdentity> readEsrtFirmware(SourceContext&) {
    return mapped(linux_machine::readEsrtEntries(), esrtIdentity);
}

std::vector<FirmwareIdentity> readTpmFirmware(SourceContext&) {
    return mapped(linux_machine::readTpmDevices(), tpmIdentity);
}

}  // namespace serverinventory
