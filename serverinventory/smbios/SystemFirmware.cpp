/*
 * Turns the BIOS structures of the SMBIOS table into firmware identities. readSystemFirmware()
 * walks them in table order, readBiosRecord() takes the texts out of each one, and biosIdentity()
 * maps the record to an identity. Values the structure does not give stay empty in the record, and
 * their detail entries are then left out.
 */
#include "smbios/SystemFirmware.h"

#include "firmware/ReleaseDate.h"
#include "plugin/SourceContext.h"
#include "smbios/GatedFields.h"
#include "smbios/SmbiosTable.h"

namespace serverinventory {

namespace {

constexpr std::uint8_t kBiosType = 0;

// "%u.%u" of a pair of revision bytes; FFh in either means none.
std::optional<std::string> revision(const SmbiosStructure& s, std::size_t offset) {
    // Bytes 02h and 0Ah give "2.10". The caller must have checked that both bytes are inside the
    // structure, since byteAt() throws past its end.
    if (s.byteAt(offset) == 0xFF || s.byteAt(offset + 1) == 0xFF) return std::nullopt;
    return std::to_string(s.byteAt(offset)) + "." + std::to_string(s.byteAt(offset + 1));
}

constexpr GatedField<BiosRecord> kBiosFields[] = {
    {&BiosRecord::vendor, 0x04, 0x12},
    {&BiosRecord::version, 0x05, 0x12},
    {&BiosRecord::releaseDate, 0x08, 0x12},
};
static_assert(fieldsInsideTheirGroups(kBiosFields));
// One past the last revision byte: the second pair starts at 16h and is two bytes long, so 16h + 2
// = 18h.
constexpr std::size_t kRevisionsEnd = 0x18;

}  // namespace

BiosRecord readBiosRecord(const SmbiosStructure& s) {
    BiosRecord record;
    record.handle = s.handleText();
    readGatedFields<BiosRecord>(s, kBiosFields, record);
    if (!s.holds(kRevisionsEnd)) return record;
    record.biosRevision = revision(s, 0x14);
    record.firmwareRevision = revision(s, 0x16);
    return record;
}

FirmwareIdentity biosIdentity(const BiosRecord& record, bool first) {
    FirmwareIdentity id;
    // Later structures carry their handle in the id because "bios" is already taken by the first.
    id.instanceId = first ? "bios" : "bios:" + record.handle;
    id.elementName = first ? "BIOS" : "BIOS at handle " + record.handle;
    id.versionString = record.version;
    id.manufacturer = record.vendor;
    if (record.releaseDate) id.releaseDate = releaseDate(*record.releaseDate);
    id.classifications = {kClassificationFirmware, kClassificationBiosFCode};
    if (first) id.deviceName = "system board";
    // The text as printed is kept as a detail beside the converted date.
    if (record.releaseDate) id.details.push_back({"ReleaseDateText", TCIMValue(*record.releaseDate)});
    if (record.biosRevision) id.details.push_back({"BIOSRevision", TCIMValue(*record.biosRevision)});
    if (record.firmwareRevision) {
        id.details.push_back({"EmbeddedControllerRevision", TCIMValue(*record.firmwareRevision)});
    }
    id.details.push_back({"SMBIOSHandle", TCIMValue(record.handle)});
    return id;
}

std::vector<FirmwareIdentity> readSystemFirmware(SourceContext& context) {
    std::vector<FirmwareIdentity> out;
    for (const SmbiosStructure& s : context.smbios().ofType(kBiosType)) {
        // out is still empty only for the first structure, which makes that one the system BIOS.
        out.push_back(biosIdentity(readBiosRecord(s), out.empty()));
    }
    return out;
}

}  // namespace serverinventory
