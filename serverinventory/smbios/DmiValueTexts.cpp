/*
 * Turns raw SMBIOS numbers into display text, keeping no state between calls. Type codes go
 * through name tables with a shared bounds check, sizes are split into units of 1024, and special
 * values get fixed words instead of a number.
 */
#include "smbios/DmiValueTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace serverinventory {

namespace {

// Major, minor and revision take a byte each, so 2.6.0 is 0x020600 and a plain comparison orders
// versions.
constexpr std::uint32_t kLittleEndianUuidFrom = 0x020600;

template <std::size_t N>
std::string fromTable(const std::array<const char*, N>& names, std::uint8_t code) {
    // Codes count from 1, so code 1 reads names[0]; 0 and codes above N have no entry.
    if (code >= 1 && code <= N) return names[code - 1];
    return "<OUT OF SPEC>";
}

}  // namespace

std::string uuidText(std::span<const std::uint8_t, 16> p, std::uint32_t version) {
    if (std::all_of(p.begin(), p.end(), [](std::uint8_t b) { return b == 0xFF; })) return "Not Present";
    if (std::all_of(p.begin(), p.end(), [](std::uint8_t b) { return b == 0x00; })) return "Not Settable";
    // 32 hex digits, four hyphens and the terminator.
    char text[37];
    // Here the first three fields are printed with their bytes reversed: stored 33 22 11 00 comes
    // out as 00112233. The last eight bytes keep their order in both branches.
    if (version >= kLittleEndianUuidFrom || version == 0) {
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", p[3],
                      p[2], p[1], p[0], p[5], p[4], p[7], p[6], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    } else {
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", p[0],
                      p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    }
    return text;
}

std::string chassisTypeText(std::uint8_t code) {
    static constexpr std::array<const char*, 0x24> kNames = {
        "Other", "Unknown", "Desktop", "Low Profile Desktop", "Pizza Box", "Mini Tower", "Tower", "Portable", "Laptop",
        "Notebook", "Hand Held", "Docking Station", "All In One", "Sub Notebook", "Space-saving", "Lunch Box",
        "Main Server Chassis", "Expansion Chassis", "Sub Chassis", "Bus Expansion Chassis", "Peripheral Chassis",
        "RAID Chassis", "Rack Mount Chassis", "Sealed-case PC", "Multi-system", "CompactPCI", "AdvancedTCA", "Blade",
        "Blade Enclosing", "Tablet", "Convertible", "Detachable", "IoT Gateway", "Embedded PC", "Mini PC", "Stick PC"};
    // The mask drops the lock bit: 0x97 becomes 0x17, the 23rd name, "Rack Mount Chassis".
    return fromTable(kNames, static_cast<std::uint8_t>(code & 0x7F));
}

std::string memoryTypeText(std::uint8_t code) {
    // A name's position is its code, so the "Reserved" entries must stay: they keep DDR3 at 0x18.
    static constexpr std::array<const char*, 0x23> kNames = {
        "Other", "Unknown", "DRAM", "EDRAM", "VRAM", "SRAM", "RAM", "ROM", "Flash", "EEPROM", "FEPROM", "EPROM",
        "CDRAM", "3DRAM", "SDRAM", "SGRAM", "RDRAM", "DDR", "DDR2", "DDR2 FB-DIMM", "Reserved", "Reserved", "Reserved",
        "DDR3", "FBD2", "DDR4", "LPDDR", "LPDDR2", "LPDDR3", "LPDDR4", "Logical non-volatile device", "HBM", "HBM2",
        "DDR5", "LPDDR5"};
    return fromTable(kNames, code);
}

std::string memorySizeText(std::uint64_t size, int shift) {
    static constexpr std::array<const char*, 8> kUnits = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB", "ZB"};
    std::array<std::uint64_t, 7> split{};
    // Each entry takes ten bits, lowest first, so split[i] is the count left over in the unit
    // 1024^i.
    for (std::size_t i = 0; i < split.size(); ++i) split[i] = (size >> (10 * i)) & 0x3FF;
    std::size_t unit = split.size() - 1;
    while (unit > 0 && split[unit] == 0) --unit;
    std::uint64_t count = split[unit];
    // A remainder in the next smaller unit moves the count down to it. For 1572864 with shift 1,
    // split[2] is 1 and split[1] is 512, so the count is 512 + 1024 and the text "1536 MB".
    if (unit > 0 && split[unit - 1] != 0) {
        --unit;
        count = split[unit] + (split[unit + 1] << 10);
    }
    // Unit 6 with shift 2 would index one past the table, so the index is capped at the last unit.
    return std::to_string(count) + " " + kUnits[std::min(unit + static_cast<std::size_t>(shift), kUnits.size() - 1)];
}

std::string frequencyText(std::uint16_t mhz) { return mhz == 0 ? "Unknown" : std::to_string(mhz) + " MHz"; }

std::string memorySpeedText(std::uint16_t speed, std::uint32_t extended) {
    // The extended value counts only when the word is FFFFh; otherwise it is ignored, even if set.
    if (speed == 0xFFFF) return extended == 0 ? "Unknown" : std::to_string(extended) + " MT/s";
    return speed == 0 ? "Unknown" : std::to_string(speed) + " MT/s";
}

// Unlike the speeds, 0 is a real value here and prints as "0 W".
std::string powerText(std::uint16_t watts) { return watts == 0x8000 ? "Unknown" : std::to_string(watts) + " W"; }

}  // namespace serverinventory
