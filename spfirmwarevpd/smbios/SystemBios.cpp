#include <algorithm>
#include <array>

#include "plugin/Nodes.h"
#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "smbios/FirmwareVpdRecord.h"
#include "smbios/SmbiosWalk.h"
#include "torvin/TOSSpecific.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::TOSSpecific;
using NVeltroTorvin20::TTorvinException;

constexpr int kBiosType = 0;

// Fields of the BIOS structure's formatted area.
constexpr std::size_t kCopySize = 26;
constexpr std::size_t kVendorOffset = 4;
constexpr std::size_t kVersionOffset = 5;
constexpr std::size_t kSegmentOffset = 6;
constexpr std::size_t kReleaseDateOffset = 8;
constexpr std::size_t kRomSizeOffset = 9;
constexpr std::size_t kExtendedRomSizeOffset = 0x18;  // SMBIOS 3.1, a word
using BiosFields = std::array<std::uint8_t, kCopySize>;

// Strings are read from the 100 bytes after the formatted area; one that does
// not end inside them reads as empty, like a string number of 0.
constexpr std::size_t kWindowSize = 100;
constexpr int kStringBufferSize = 100;

std::string biosString(std::span<const std::uint8_t, kWindowSize> window, std::uint8_t number) {
    char text[kStringBufferSize] = {};
    TOSSpecific::getBIDString(window.data(), text, static_cast<int>(kWindowSize), number, kStringBufferSize);
    return text;
}

// The BIOS is loaded at its starting segment (the address is segment x 16, as
// dmidecode prints it) and spans its ROM size, (n + 1) x 64 KiB. A byte of FFh
// means "16 MiB or more": SMBIOS 3.1 then gives the size in the extended word,
// bits 13:0 in MiB (bits 15:14 = 00) or GiB (01), as dmidecode reads it; where
// that word is missing (a shorter structure), zero or in a unit the standard
// does not define, the byte's 16 MiB stands. A segment of 0 means the
// firmware has no legacy load address (UEFI only): both addresses are then 0.
struct LoadedRange {
    unsigned long long start = 0;
    unsigned long long end = 0;
};
LoadedRange loadedRange(const BiosFields& bios) {
    const unsigned long long segment = bios[kSegmentOffset] | (bios[kSegmentOffset + 1] << 8);
    if (segment == 0) return {};
    const unsigned long long start = segment * 16;
    unsigned long long size = (bios[kRomSizeOffset] + 1ULL) * 64 * 1024;
    const unsigned extended = bios[kExtendedRomSizeOffset] | (bios[kExtendedRomSizeOffset + 1] << 8);
    const unsigned unit = extended >> 14;
    if (bios[kRomSizeOffset] == 0xFF && (extended & 0x3FFF) != 0 && unit <= 1) {
        size = static_cast<unsigned long long>(extended & 0x3FFF) << (unit == 0 ? 20 : 30);
    }
    return {start, start + size - 1};
}

std::string elementName(int nodes, int node, bool uefi) {
    const std::string firmware = uefi ? "UEFI" : "System BIOS";
    return nodes > 1 ? nodeElementName(std::to_string(node), firmware) : firmware;
}

// One element for node `node` (counted from 1) of `nodes`; false when a host
// step failed.
bool buildElement(SPFirmwareVpd& plugin, const NamespacePtr& ns, SPLibrary* library, const BiosFields& bios,
                  const std::uint8_t* structure, int nodes, int node) {
    InstancePtr instance;
    try {
        instance = plugin.newInstance(ns, plugin.classNames[kSystemBIOSElement]);
    } catch (const TTorvinException&) {
        SPFirmwareVpd::log(0, "Error adding VeltroSG_SystemBIOSElement class");
        return false;
    }
    const bool uefi = library != nullptr && library->IsQBMCMachine();
    const LoadedRange range = loadedRange(bios);
    const PropertyRow identity[] = {
        {"SourceNode", TCIMValue(static_cast<unsigned char>(node)), "Error adding SourceNode"},
        {"Name", TCIMValue(elementName(nodes, node, uefi)), "Error adding Name"},
    };
    // The same for every element: made once, not once an element.
    static const PropertyRow kFixed[] = {
        {"SoftwareElementState", TCIMValue(kSoftwareElementRunning), "Error adding SoftwareElementState"},
        {"SoftwareElementID", TCIMValue("SP Firmware VPD Collector"), "Error adding SoftwareElementID"},
        {"TargetOperatingSystem", TCIMValue(kTargetOsNotApplicable), "Error adding TargetOperatingSystem"},
        {"PrimaryBIOS", TCIMValue(true), "Error adding PrimaryBIOS"},
    };
    const PropertyRow addresses[] = {
        {"LoadedStartingAddress", TCIMValue(range.start), "Error adding LoadedStartingAddress"},
        {"LoadedEndingAddress", TCIMValue(range.end), "Error adding LoadedEndingAddress"},
    };
    if (!plugin.setProperties(instance, identity) || !plugin.setProperties(instance, kFixed) ||
        !plugin.setProperties(instance, addresses))
        return false;

    const auto window = stringWindow<kWindowSize>(structure);
    TCIMDateTime releaseDate;
    unsigned dateStatus = kStatusOk;
    plugin.setDateTimeProperty(dateStatus, instance, "ReleaseDate", biosString(window, bios[kReleaseDateOffset]),
                               &releaseDate, false);
    if (dateStatus == kStatusFailed) SPFirmwareVpd::log(0, "failed to create CIMDateTime");

    std::string version = biosString(window, bios[kVersionOffset]);
    TOSSpecific::removeNonAlpaNumeric(version);
    std::string build;  // breakApartVersion sets it whether or not the version splits
    TOSSpecific::breakApartVersion(version, build);
    const PropertyRow strings[] = {
        {"Manufacturer", TCIMValue(biosString(window, bios[kVendorOffset])), "Error adding Manufacturer"},
        {"Version", TCIMValue(std::move(version)), "Error adding Version"},
        {"BuildNumber", TCIMValue(std::move(build)), "Error adding Build Number"},
    };
    if (!plugin.setProperties(instance, strings)) return false;

    if (library != nullptr && library->isDotcommand() && library->checkSPComm()) {
        std::array<std::uint8_t, kAnswerSize> answer{};
        unsigned sent = kStatusOk;
        plugin.sendBiosVpdCommand(sent, library, answer.data(), node - 1);
        if (sent == kStatusOk) {
            const FirmwareVpdRecord record(answer.data());
            const PropertyRow sp[] = {
                {"FileName", TCIMValue(record.text(FirmwareVpdRecord::kFileName)), "Error adding FileName"},
                {"UniqueID", TCIMValue(record.text(FirmwareVpdRecord::kUniqueId)), "Error adding UniqueID"},
                {"MachineTypeModel", TCIMValue(record.text(FirmwareVpdRecord::kMachineTypeModel)),
                 "Error adding MachineTypeModel"},
                {"SerialNumber", TCIMValue(record.text(FirmwareVpdRecord::kSerialNumber)), "Error adding SerialNumber"},
            };
            if (!plugin.setProperties(instance, sp)) return false;
        }
    }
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
        if (code == 0 && formattedLength(structure) >= kHeaderSize) {
            const BiosFields bios = leadingBytes<kCopySize>(structure);
            // No library, or one that reports no node, still has the one BIOS.
            const int nodes = std::clamp(library != nullptr ? library->GetNumberBMCNode() : 1, 1, kMaxNodes);
            for (int node = 1; node <= nodes; ++node) {
                if (!buildElement(*this, ns, library, bios, structure, nodes, node)) return WalkNext::Abort;
            }
        }
        return endsAfterFirstStructure(type) ? WalkNext::Stop : WalkNext::Read;
    };
    status = walkStructures(kBiosType, messages, visit, [&type] { endsAfterFirstStructure(type); });
}

void SPFirmwareVpd::sendBiosVpdCommand(unsigned& status, SPLibrary* library, std::uint8_t* answer, int node) {
    const std::uint8_t path[] = {4, 3, 5, 1};
    const std::uint8_t noData = 0;
    NVeltroTorvin20::dotCmd request(2, sizeof path, 0, path, &noData);
    int length = 0;
    status = library->sendDotCommand(&request, answer, &length, node, kAnswerSize) ? kStatusOk : kStatusFailed;
}

}  // namespace spfirmwarevpd
