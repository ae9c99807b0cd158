// The readers of the physical parts (SMBIOS types 1, 2, 3, 4, 17 and 39): the
// input is one structure as the library copies it (the seeds of
// smbios_structure), read by every reader whatever its type. Each field group
// is there exactly when the length byte reaches it, as dmidecode decides; a
// DIMM slot without a module has no speed, maker or numbers; every text is
// printable ASCII; a memory size in bytes goes with the size text that names
// it, to the unit that text is in.
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "FuzzHost.h"
#include "smbios/PhysicalReaders.h"
#include "smbios/SmbiosTable.h"

namespace {

using spfw::fuzz::expect;
using spfw::fuzz::fail;
using Text = std::optional<std::string>;
namespace si = serverinventory;

void expectPrintable(std::initializer_list<const Text*> texts) {
    for (const Text* text : texts) {
        if (!*text) continue;
        for (char c : **text) expect(c >= 0x20 && c < 0x7F, "a text holds a byte dmidecode would not print");
    }
}

// Each group: whether its first field is there, and the length that holds it.
void expectGroups(const si::SmbiosStructure& s, std::initializer_list<std::pair<bool, std::size_t>> groups) {
    for (const auto& group : groups) {
        const bool present = group.first;
        const std::size_t end = group.second;
        expect(present == s.holds(end), [&] {
            return std::string(present ? "a field past the length byte: " : "a field the structure holds is missing: ") +
                   "type " + std::to_string(s.type()) + " length " + std::to_string(s.length()) + " group ending at " +
                   std::to_string(end);
        });
    }
}

void checkSystem(const si::SmbiosStructure& s, std::uint32_t version) {
    const auto r = si::readSystemRecord(s, version);
    expectGroups(s, {{r.manufacturer.has_value(), 0x08}, {r.uuid.has_value(), 0x19}, {r.family.has_value(), 0x1B}});
    expectPrintable({&r.manufacturer, &r.productName, &r.version, &r.serialNumber, &r.uuid, &r.skuNumber, &r.family});
}

void checkBoard(const si::SmbiosStructure& s) {
    const auto r = si::readBoardRecord(s);
    expectGroups(s, {{r.serialNumber.has_value(), 0x08}, {r.assetTag.has_value(), 0x09},
                     {r.locationInChassis.has_value(), 0x0E}});
    expectPrintable({&r.manufacturer, &r.productName, &r.version, &r.serialNumber, &r.assetTag, &r.locationInChassis});
}

void checkChassis(const si::SmbiosStructure& s) {
    const auto r = si::readChassisRecord(s);
    expectGroups(s, {{r.assetTag.has_value(), 0x09}});
    // The SKU number follows the contained elements, whatever their count.
    const bool skuHeld = s.holds(0x15) && s.holds(0x16 + std::size_t{s.byteAt(0x13)} * s.byteAt(0x14));
    expect(r.skuNumber.has_value() == skuHeld, "the chassis SKU number is not where the elements end");
    expectPrintable({&r.manufacturer, &r.type, &r.version, &r.serialNumber, &r.assetTag, &r.skuNumber});
}

void checkProcessor(const si::SmbiosStructure& s) {
    const auto r = si::readProcessorRecord(s);
    expectGroups(s, {{r.socketDesignation.has_value(), 0x1A}, {r.partNumber.has_value(), 0x23}});
    expectPrintable({&r.socketDesignation, &r.manufacturer, &r.version, &r.maxSpeed, &r.currentSpeed, &r.serialNumber,
                     &r.assetTag, &r.partNumber});
}

// "N unit" with unit a power of 1024 bytes: N units, up to what the unit
// leaves out, are the size in bytes.
void expectSizeMatches(const std::string& text, std::uint64_t bytes) {
    static const std::pair<const char*, int> kUnits[] = {{" kB", 10}, {" MB", 20}, {" GB", 30}, {" TB", 40}, {" PB", 50}};
    for (const auto& [unit, shift] : kUnits) {
        if (!text.ends_with(unit)) continue;
        const std::uint64_t count = std::strtoull(text.c_str(), nullptr, 10);
        expect(count << shift <= bytes && bytes - (count << shift) < (std::uint64_t{1} << shift),
               [&] { return "the size " + text + " is not " + std::to_string(bytes) + " bytes"; });
        return;
    }
    fail("a memory size in bytes beside a text without a unit: " + text);
}

void checkMemory(const si::SmbiosStructure& s) {
    const auto r = si::readMemoryRecord(s);
    const bool module = s.holds(0x0E) && s.wordAt(0x0C) != 0;
    expectGroups(s, {{r.locator.has_value(), 0x15}});
    expect(r.speed.has_value() == (module && s.holds(0x17)), "a speed without a module, or a module without one");
    expect(r.partNumber.has_value() == (module && s.holds(0x1B)), "numbers without a module, or a module without them");
    expect(r.sizeBytes.has_value() == (r.size && *r.size != "No Module Installed" && *r.size != "Unknown"),
           "a size in bytes where the size is not known, or none where it is");
    if (r.sizeBytes) expectSizeMatches(*r.size, *r.sizeBytes);
    expectPrintable({&r.size, &r.locator, &r.bankLocator, &r.type, &r.speed, &r.manufacturer, &r.serialNumber,
                     &r.assetTag, &r.partNumber});
}

void checkPowerSupply(const si::SmbiosStructure& s) {
    const auto r = si::readPowerSupplyRecord(s);
    expectGroups(s, {{r.maxPowerCapacity.has_value(), 0x10}});
    expectPrintable({&r.location, &r.name, &r.manufacturer, &r.serialNumber, &r.assetTag, &r.modelPartNumber,
                     &r.revision, &r.maxPowerCapacity});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto structure = si::SmbiosStructure::parse(std::span(data, size));
    if (!structure) return 0;
    for (const std::uint32_t version : {si::kUnknownVersion, si::comparableVersion(2, 5, 0)}) checkSystem(*structure, version);
    checkBoard(*structure);
    checkChassis(*structure);
    checkProcessor(*structure);
    checkMemory(*structure);
    checkPowerSupply(*structure);
    return 0;
}
