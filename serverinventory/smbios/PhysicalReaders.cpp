#include "smbios/PhysicalReaders.h"

#include "smbios/DmiValueTexts.h"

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

}  // namespace

SystemRecord readSystemRecord(const SmbiosStructure& s, std::uint32_t version) {
    SystemRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x08)) return r;
    r.manufacturer = s.textAt(0x04);
    r.productName = s.textAt(0x05);
    r.version = s.textAt(0x06);
    r.serialNumber = s.textAt(0x07);
    if (!s.holds(0x19)) return r;
    r.uuid = uuidText(s.bytesAt(0x08, 16).first<16>(), version);
    if (!s.holds(0x1B)) return r;
    r.skuNumber = s.textAt(0x19);
    r.family = s.textAt(0x1A);
    return r;
}

BoardRecord readBoardRecord(const SmbiosStructure& s) {
    BoardRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x08)) return r;
    r.manufacturer = s.textAt(0x04);
    r.productName = s.textAt(0x05);
    r.version = s.textAt(0x06);
    r.serialNumber = s.textAt(0x07);
    if (!s.holds(0x09)) return r;
    r.assetTag = s.textAt(0x08);
    if (!s.holds(0x0E)) return r;
    r.locationInChassis = s.textAt(0x0A);
    return r;
}

ChassisRecord readChassisRecord(const SmbiosStructure& s) {
    ChassisRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x09)) return r;
    r.manufacturer = s.textAt(0x04);
    r.type = chassisTypeText(s.byteAt(0x05));
    r.version = s.textAt(0x06);
    r.serialNumber = s.textAt(0x07);
    r.assetTag = s.textAt(0x08);
    if (!s.holds(0x15)) return r;
    // The SKU follows the contained elements: count x record length bytes.
    const std::size_t elements = static_cast<std::size_t>(s.byteAt(0x13)) * s.byteAt(0x14);
    if (!s.holds(0x16 + elements)) return r;
    r.skuNumber = s.textAt(0x15 + elements);
    return r;
}

ProcessorRecord readProcessorRecord(const SmbiosStructure& s) {
    ProcessorRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x1A)) return r;
    r.socketDesignation = s.textAt(0x04);
    r.manufacturer = s.textAt(0x07);
    r.version = s.textAt(0x10);
    r.maxSpeed = frequencyText(s.wordAt(0x14));
    r.currentSpeed = frequencyText(s.wordAt(0x16));
    if (!s.holds(0x23)) return r;
    r.serialNumber = s.textAt(0x20);
    r.assetTag = s.textAt(0x21);
    r.partNumber = s.textAt(0x22);
    return r;
}

MemoryRecord readMemoryRecord(const SmbiosStructure& s) {
    MemoryRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x15)) return r;
    readMemorySize(s, r);
    r.locator = s.textAt(0x10);
    r.bankLocator = s.textAt(0x11);
    r.type = memoryTypeText(s.byteAt(0x12));
    // An empty slot has nothing more to say, as dmidecode has it: its speed,
    // maker and numbers are not those of a module.
    if (!s.holds(0x17) || s.wordAt(0x0C) == kNoModule) return r;
    r.speed = memorySpeedText(s.wordAt(0x15), s.holds(0x5C) ? s.dwordAt(0x54) : 0);
    if (!s.holds(0x1B)) return r;
    r.manufacturer = s.textAt(0x17);
    r.serialNumber = s.textAt(0x18);
    r.assetTag = s.textAt(0x19);
    r.partNumber = s.textAt(0x1A);
    return r;
}

PowerSupplyRecord readPowerSupplyRecord(const SmbiosStructure& s) {
    PowerSupplyRecord r;
    r.handle = s.handleText();
    if (!s.holds(0x10)) return r;
    r.location = s.textAt(0x05);
    r.name = s.textAt(0x06);
    r.manufacturer = s.textAt(0x07);
    r.serialNumber = s.textAt(0x08);
    r.assetTag = s.textAt(0x09);
    r.modelPartNumber = s.textAt(0x0A);
    r.revision = s.textAt(0x0B);
    r.maxPowerCapacity = powerText(s.wordAt(0x0C));
    return r;
}

}  // namespace serverinventory
