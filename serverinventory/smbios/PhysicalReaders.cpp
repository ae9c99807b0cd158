#include "smbios/PhysicalReaders.h"

#include "smbios/DmiValueTexts.h"
#include "smbios/GatedFields.h"

namespace serverinventory {

namespace {

// The memory size word: 0 no module, FFFFh unknown, 7FFFh "see the extended
// size", bit 15 set for kB units, else MB.
constexpr std::uint16_t kNoModule = 0;
constexpr std::uint16_t kUnknownSize = 0xFFFF;
constexpr std::uint16_t kExtendedSize = 0x7FFF;

void readMemorySize(const SmbiosStructure& s, MemoryRecord& record) {
    const std::uint16_t code = s.wordAt(0x0C);
    if (s.holds(0x20) && code == kExtendedSize) {
        // Extended size, in MB (bit 31 reserved), printed in the unit that
        // keeps it whole.
        const std::uint32_t mb = s.dwordAt(0x1C) & 0x7FFFFFFFU;
        record.sizeBytes = static_cast<std::uint64_t>(mb) << 20;
        if ((mb & 0x3FF) != 0) {
            record.size = std::to_string(mb) + " MB";
        } else if ((mb & 0xFFC00) != 0) {
            record.size = std::to_string(mb >> 10) + " GB";
        } else {
            record.size = std::to_string(mb >> 20) + " TB";
        }
        return;
    }
    if (code == kNoModule) {
        record.size = "No Module Installed";
        return;
    }
    if (code == kUnknownSize) {
        record.size = "Unknown";
        return;
    }
    const std::uint64_t kb = (code & 0x8000) != 0 ? (code & 0x7FFFU) : static_cast<std::uint64_t>(code & 0x7FFF) << 10;
    record.sizeBytes = kb << 10;
    record.size = memorySizeText(kb, 1);
}

constexpr FieldKind kChassisTypeField{
    1, [](const SmbiosStructure& s, std::size_t offset) { return chassisTypeText(s.byteAt(offset)); }};
constexpr FieldKind kMemoryTypeField{
    1, [](const SmbiosStructure& s, std::size_t offset) { return memoryTypeText(s.byteAt(offset)); }};
constexpr FieldKind kFrequencyField{
    2, [](const SmbiosStructure& s, std::size_t offset) { return frequencyText(s.wordAt(offset)); }};
constexpr FieldKind kPowerField{
    2, [](const SmbiosStructure& s, std::size_t offset) { return powerText(s.wordAt(offset)); }};

// The fields of each type in the groups dmidecode prints them, each group
// with the length it needs.
constexpr GatedField<SystemRecord> kSystemFields[] = {
    {&SystemRecord::manufacturer, 0x04, 0x08}, {&SystemRecord::productName, 0x05, 0x08},
    {&SystemRecord::version, 0x06, 0x08},      {&SystemRecord::serialNumber, 0x07, 0x08},
    {&SystemRecord::skuNumber, 0x19, 0x1B},    {&SystemRecord::family, 0x1A, 0x1B},
};
constexpr std::size_t kSystemUuidEnd = 0x19;

constexpr GatedField<BoardRecord> kBoardFields[] = {
    {&BoardRecord::manufacturer, 0x04, 0x08}, {&BoardRecord::productName, 0x05, 0x08},
    {&BoardRecord::version, 0x06, 0x08},      {&BoardRecord::serialNumber, 0x07, 0x08},
    {&BoardRecord::assetTag, 0x08, 0x09},     {&BoardRecord::locationInChassis, 0x0A, 0x0E},
};

constexpr GatedField<ChassisRecord> kChassisFields[] = {
    {&ChassisRecord::manufacturer, 0x04, 0x09}, {&ChassisRecord::type, 0x05, 0x09, kChassisTypeField},
    {&ChassisRecord::version, 0x06, 0x09},      {&ChassisRecord::serialNumber, 0x07, 0x09},
    {&ChassisRecord::assetTag, 0x08, 0x09},
};
// The contained elements' count and record length, after which the SKU
// follows.
constexpr std::size_t kChassisElementsEnd = 0x15;

constexpr GatedField<ProcessorRecord> kProcessorFields[] = {
    {&ProcessorRecord::socketDesignation, 0x04, 0x1A},
    {&ProcessorRecord::manufacturer, 0x07, 0x1A},
    {&ProcessorRecord::version, 0x10, 0x1A},
    {&ProcessorRecord::maxSpeed, 0x14, 0x1A, kFrequencyField},
    {&ProcessorRecord::currentSpeed, 0x16, 0x1A, kFrequencyField},
    {&ProcessorRecord::serialNumber, 0x20, 0x23},
    {&ProcessorRecord::assetTag, 0x21, 0x23},
    {&ProcessorRecord::partNumber, 0x22, 0x23},
};

constexpr std::size_t kMemorySlotEnd = 0x15;
constexpr GatedField<MemoryRecord> kMemorySlotFields[] = {
    {&MemoryRecord::locator, 0x10, kMemorySlotEnd},
    {&MemoryRecord::bankLocator, 0x11, kMemorySlotEnd},
    {&MemoryRecord::type, 0x12, kMemorySlotEnd, kMemoryTypeField},
};
// What only an installed module has: its speed, then its maker and numbers.
constexpr std::size_t kMemorySpeedEnd = 0x17;
constexpr std::size_t kMemoryExtendedSpeedEnd = 0x5C;
constexpr GatedField<MemoryRecord> kMemoryModuleFields[] = {
    {&MemoryRecord::manufacturer, 0x17, 0x1B},
    {&MemoryRecord::serialNumber, 0x18, 0x1B},
    {&MemoryRecord::assetTag, 0x19, 0x1B},
    {&MemoryRecord::partNumber, 0x1A, 0x1B},
};

constexpr GatedField<PowerSupplyRecord> kPowerSupplyFields[] = {
    {&PowerSupplyRecord::location, 0x05, 0x10},     {&PowerSupplyRecord::name, 0x06, 0x10},
    {&PowerSupplyRecord::manufacturer, 0x07, 0x10}, {&PowerSupplyRecord::serialNumber, 0x08, 0x10},
    {&PowerSupplyRecord::assetTag, 0x09, 0x10},     {&PowerSupplyRecord::modelPartNumber, 0x0A, 0x10},
    {&PowerSupplyRecord::revision, 0x0B, 0x10},     {&PowerSupplyRecord::maxPowerCapacity, 0x0C, 0x10, kPowerField},
};

static_assert(fieldsInsideTheirGroups(kSystemFields) && fieldsInsideTheirGroups(kBoardFields) &&
              fieldsInsideTheirGroups(kChassisFields) && fieldsInsideTheirGroups(kProcessorFields) &&
              fieldsInsideTheirGroups(kMemorySlotFields) && fieldsInsideTheirGroups(kMemoryModuleFields) &&
              fieldsInsideTheirGroups(kPowerSupplyFields));

// The record of `Record` with the handle and the fields of the table.
template <class Record, std::size_t N>
Record readTable(const SmbiosStructure& s, const GatedField<Record> (&fields)[N]) {
    Record r;
    r.handle = s.handleText();
    readGatedFields<Record>(s, fields, r);
    return r;
}

}  // namespace

SystemRecord readSystemRecord(const SmbiosStructure& s, std::uint32_t version) {
    SystemRecord r = readTable(s, kSystemFields);
    if (s.holds(kSystemUuidEnd)) r.uuid = uuidText(s.bytesAt(0x08, 16).first<16>(), version);
    return r;
}

BoardRecord readBoardRecord(const SmbiosStructure& s) { return readTable(s, kBoardFields); }

ChassisRecord readChassisRecord(const SmbiosStructure& s) {
    ChassisRecord r = readTable(s, kChassisFields);
    if (!s.holds(kChassisElementsEnd)) return r;
    // The SKU follows the contained elements: count x record length bytes.
    const std::size_t elements = static_cast<std::size_t>(s.byteAt(0x13)) * s.byteAt(0x14);
    if (s.holds(kChassisElementsEnd + elements + 1)) r.skuNumber = s.textAt(kChassisElementsEnd + elements);
    return r;
}

ProcessorRecord readProcessorRecord(const SmbiosStructure& s) { return readTable(s, kProcessorFields); }

MemoryRecord readMemoryRecord(const SmbiosStructure& s) {
    MemoryRecord r = readTable(s, kMemorySlotFields);
    if (s.holds(kMemorySlotEnd)) readMemorySize(s, r);
    // An empty slot has nothing more to say, as dmidecode has it: its speed,
    // maker and numbers are not those of a module.
    if (!s.holds(kMemorySpeedEnd) || s.wordAt(0x0C) == kNoModule) return r;
    r.speed = memorySpeedText(s.wordAt(0x15), s.holds(kMemoryExtendedSpeedEnd) ? s.dwordAt(0x54) : 0);
    readGatedFields<MemoryRecord>(s, kMemoryModuleFields, r);
    return r;
}

PowerSupplyRecord readPowerSupplyRecord(const SmbiosStructure& s) { return readTable(s, kPowerSupplyFields); }

}  // namespace serverinventory
