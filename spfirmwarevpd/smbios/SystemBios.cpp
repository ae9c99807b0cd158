#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "plugin/Nodes.h"
#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "smbios/BiosInformation.h"
#include "smbios/FirmwareVpdRecord.h"
#include "smbios/SmbiosWalk.h"
#include "sp/SpCommands.h"
#include "torvin/TOSSpecific.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::TOSSpecific;
using NVeltroTorvin20::TTorvinException;

constexpr int kBiosType = 0;

// The BIOS is loaded at its starting segment (the address is segment x 16, as
// dmidecode prints it) and spans its ROM size, (n + 1) x 64 KiB. A byte of FFh
// means "16 MiB or more": SMBIOS 3.1 then gives the size in the extended word,
// bits 13:0 in MiB (bits 15:14 = 00) or GiB (01), as dmidecode reads it; where
// that word is missing (a shorter structure), zero or in a unit the standard
// does not define, the byte's 16 MiB stands. A segment of 0 means the
// firmware has no legacy load address (UEFI only): both addresses are then 0.
// A structure too short for the segment gives neither address, one too short
// for the ROM size no end.
struct LoadedRange {
    std::optional<unsigned long long> start;
    std::optional<unsigned long long> end;
};
LoadedRange loadedRange(const BiosInformation& bios) {
    if (!bios.startingSegment) return {};
    if (*bios.startingSegment == 0) return {0, 0};
    const unsigned long long start = *bios.startingSegment * 16ULL;
    if (!bios.romSize) return {start, std::nullopt};
    unsigned long long size = (*bios.romSize + 1ULL) * 64 * 1024;
    const unsigned extended = bios.extendedRomSize.value_or(0);
    const unsigned unit = extended >> 14;
    if (*bios.romSize == 0xFF && (extended & 0x3FFF) != 0 && unit <= 1) {
        size = static_cast<unsigned long long>(extended & 0x3FFF) << (unit == 0 ? 20 : 30);
    }
    return {start, start + size - 1};
}

// What every element of one BIOS structure shows, whatever its node. A
// string field the structure is too short for reads as empty, like a string
// number of 0: either way the structure names no string.
struct BiosElementValues {
    LoadedRange range;
    std::string releaseDate;
    std::string manufacturer;
    std::string version;
    std::string build;
};
BiosElementValues biosElementValues(const BiosInformation& bios) {
    BiosElementValues values{
        loadedRange(bios), bios.releaseDate.value_or(""), bios.vendor.value_or(""), bios.version.value_or(""), {}};
    TOSSpecific::removeNonAlpaNumeric(values.version);
    // breakApartVersion sets the build whether or not the version splits.
    TOSSpecific::breakApartVersion(values.version, values.build);
    return values;
}

std::string elementName(int nodes, int node, bool uefi) {
    const std::string firmware = uefi ? "UEFI" : "System BIOS";
    return nodes > 1 ? nodeElementName(std::to_string(node), firmware) : firmware;
}

// Sets an address the structure gives; an absent one is left out.
bool setAddress(SPFirmwareVpd& plugin, const InstancePtr& instance, std::string_view name,
                std::optional<unsigned long long> address, std::string_view failureMessage) {
    if (!address) return true;
    const PropertyRow row[] = {{name, TCIMValue(*address), failureMessage}};
    return plugin.setProperties(instance, row);
}

// The SP's record of node `node` (counted from 1) added to its element; false
// when a host step failed. An SP that does not answer adds nothing.
bool addSPRecord(SPFirmwareVpd& plugin, const InstancePtr& instance, SPLibrary* library, int node) {
    if (library == nullptr || !library->isDotcommand() || !library->checkSPComm()) return true;
    std::array<std::uint8_t, kAnswerSize> answer{};
    unsigned sent = kStatusOk;
    plugin.sendBiosVpdCommand(sent, library, answer.data(), node - 1);
    if (sent != kStatusOk) return true;
    const FirmwareVpdRecord record = readFirmwareVpdRecord(answer).value_or(FirmwareVpdRecord{});
    const PropertyRow sp[] = {
        {"FileName", TCIMValue(record.fileName), "Error adding FileName"},
        {"UniqueID", TCIMValue(record.uniqueId), "Error adding UniqueID"},
        {"MachineTypeModel", TCIMValue(record.machineTypeModel), "Error adding MachineTypeModel"},
        {"SerialNumber", TCIMValue(record.serialNumber), "Error adding SerialNumber"},
    };
    return plugin.setProperties(instance, sp);
}

// One element for node `node` (counted from 1) of `nodes`; false when a host
// step failed.
bool buildElement(SPFirmwareVpd& plugin, const NamespacePtr& ns, SPLibrary* library, const BiosElementValues& bios,
                  int nodes, int node) {
    InstancePtr instance;
    try {
        instance = plugin.newInstance(ns, plugin.classNames[kSystemBIOSElement]);
    } catch (const TTorvinException&) {
        SPFirmwareVpd::log(0, "Error adding VeltroSG_SystemBIOSElement class");
        return false;
    }
    const bool uefi = library != nullptr && library->IsQBMCMachine();
    const PropertyRow identity[] = {
        {"SourceNode", TCIMValue(static_cast<unsigned char>(node)), "Error adding SourceNode"},
        {"Name", TCIMValue(elementName(nodes, node, uefi)), "Error adding Name"},
    };
    const PropertyRow fixed[] = {
        {"SoftwareElementState", TCIMValue(kSoftwareElementRunning), "Error adding SoftwareElementState"},
        {"SoftwareElementID", TCIMValue("SP Firmware VPD Collector"), "Error adding SoftwareElementID"},
        {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable), "Error adding TargetOperatingSystem"},
        {"PrimaryBIOS", TCIMValue(true), "Error adding PrimaryBIOS"},
    };
    if (!plugin.setProperties(instance, identity) || !plugin.setProperties(instance, fixed) ||
        !setAddress(plugin, instance, "LoadedStartingAddress", bios.range.start,
                    "Error adding LoadedStartingAddress") ||
        !setAddress(plugin, instance, "LoadedEndingAddress", bios.range.end, "Error adding LoadedEndingAddress"))
        return false;

    TCIMDateTime releaseDate;
    unsigned dateStatus = kStatusOk;
    plugin.setDateTimeProperty(dateStatus, instance, "ReleaseDate", bios.releaseDate, &releaseDate, false);
    if (dateStatus == kStatusFailed) SPFirmwareVpd::log(0, "failed to create CIMDateTime");

    const PropertyRow strings[] = {
        {"Manufacturer", TCIMValue(bios.manufacturer), "Error adding Manufacturer"},
        {"Version", TCIMValue(bios.version), "Error adding Version"},
        {"BuildNumber", TCIMValue(bios.build), "Error adding Build Number"},
    };
    if (!plugin.setProperties(instance, strings) || !addSPRecord(plugin, instance, library, node)) return false;
    plugin.addInstance(listOf(kSystemBIOSElement), instance);
    return true;
}

// On these machines only the first BIOS structure describes the system BIOS.
// Returns true (after saying so) when the walk must end here.
bool endsAfterFirstStructure(const std::string& machineType) {
    static const std::string kCoriol =
        "This machine is a Coriol. Finished collecting first SMBIOS record for 'System BIOS'.";
    static const std::string kZandt =
        "This machine is a Zandt. Finished collecting first SMBIOS record for 'System BIOS'.";
    if (std::find(kCoriolMachineTypes.begin(), kCoriolMachineTypes.end(), machineType) != kCoriolMachineTypes.end()) {
        SPFirmwareVpd::log(3, kCoriol);
        return true;
    }
    if (machineType == kZandtMachineType) {
        SPFirmwareVpd::log(3, kZandt);
        return true;
    }
    return false;
}

}  // namespace

void SPFirmwareVpd::getBIOSstructure(unsigned& status, SPLibrary* library, NamespacePtr ns) {
    static const std::string kEntering = "Entering SPFirmwareVpd::getBIOSstructure()";
    log(3, kEntering);
    unsigned typeStatus = kStatusOk;
    std::string type;
    getMachineType(typeStatus, type);

    static const WalkMessages messages{"getBIOSstructure: Unable to open SMBIOS lib error = ",
                                       "SMBIOSInfo::getSMBIOSInfo - read all smbios structures available for type 0",
                                       "Exiting SPFirmwareVpd::getBIOSstructure()"};
    const auto visit = [&](unsigned code, const std::uint8_t* structure) {
        const std::optional<BiosInformation> read = code == 0 ? readBiosInformation(structure) : std::nullopt;
        if (read) {
            const BiosElementValues bios = biosElementValues(*read);
            // No library, or one that reports no node, still has the one BIOS.
            const int nodes = std::clamp(library != nullptr ? library->GetNumberBMCNode() : 1, 1, kMaxNodes);
            for (int node = 1; node <= nodes; ++node) {
                if (!buildElement(*this, ns, library, bios, nodes, node)) return WalkNext::Abort;
            }
        }
        return endsAfterFirstStructure(type) ? WalkNext::Stop : WalkNext::Read;
    };
    status = walkStructures(kBiosType, messages, visit, [&type] { endsAfterFirstStructure(type); });
}

void SPFirmwareVpd::sendBiosVpdCommand(unsigned& status, SPLibrary* library, std::uint8_t* answer, int node) {
    static constexpr std::uint8_t kPath[] = {4, 3, 5, 1};
    const AnsweredLength sent = sendDotCommand(*library, kPath, {}, node, std::span(answer, kAnswerSize));
    status = sent ? kStatusOk : kStatusFailed;
}

}  // namespace spfirmwarevpd
