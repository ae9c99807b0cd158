/*
 * Turns simulated answer structs into the byte images a service processor would return. Each
 * layOut overload starts from a zeroed buffer of fixed size, or a single byte for the hardware
 * level, and writes its fields at fixed offsets. Text goes through put, so any byte no field
 * covers stays zero. The DIMM image also starts from a constant SPD base block with a computed
 * checksum.
 */
#include "spdriver/AnswerLayouts.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace torvin::spdriver {

namespace {

// Copies a text or byte field into its place, cut to its width.
template <class Field>
void put(std::vector<std::uint8_t>& out, std::size_t offset, std::size_t width, const Field& field) {
    // A shorter field leaves the rest of its place as it was, zero here, and a longer one is cut
    // without a terminator: 20 characters for a width of 12 give the first 12. The offset is not
    // checked against out, so offset plus width must lie within the buffer.
    const std::size_t n = std::min(width, field.size());
    std::copy_n(field.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Bytes 0-62 of a 512 MB single-rank unbuffered DDR2-667 module, so that an
// SPD decoder reading a simulated DIMM sees a sound module and not a blank.
constexpr std::array<std::uint8_t, 63> kDdr2BaseBytes = {
    0x80, 0x08, 0x08, 0x0E, 0x0A, 0x60, 0x40, 0x00, 0x05, 0x30, 0x45, 0x00, 0x82, 0x08, 0x00, 0x00,
    0x0C, 0x04, 0x38, 0x00, 0x02, 0x00, 0x03, 0x3D, 0x50, 0x50, 0x60, 0x3C, 0x1E, 0x3C, 0x2D, 0x80,
    0x20, 0x27, 0x10, 0x17, 0x3C, 0x1E, 0x1E, 0x00, 0x00, 0x3C, 0x69, 0x80, 0x18, 0x22, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12,
};

}  // namespace

std::vector<std::uint8_t> layOut(const FirmwareAnswer& a) {
    std::vector<std::uint8_t> out(kFirmwareAnswerSize, 0);
    put(out, 0, 7, a.buildNumber);
    put(out, 10, 12, a.fileName);
    // Taken from the answer as given; only the DIMM layout computes its checksum.
    out[22] = a.checksum;
    put(out, 23, 8, a.buildDate);
    out[31] = a.version;
    put(out, 32, 8, a.partNumber);
    return out;
}

std::vector<std::uint8_t> layOut(const HardwareLevelAnswer& a) { return {a.level}; }

std::vector<std::uint8_t> layOut(const FirmwareVpdRecordAnswer& a) {
    std::vector<std::uint8_t> out(kFirmwareVpdRecordSize, 0);
    put(out, 0, 2, a.header);
    put(out, 2, 3, a.signature);
    out[5] = a.length;
    put(out, 13, 9, a.buildNumber);
    put(out, 22, 7, a.serialNumber);
    put(out, 29, 11, a.uniqueId);
    put(out, 40, 7, a.machineTypeModel);
    out[47] = a.checksum;
    put(out, 48, 8, a.buildDate);
    put(out, 56, 12, a.fileName);
    out[68] = a.version;
    return out;
}

std::vector<std::uint8_t> layOut(const ComponentVpdAnswer& a) {
    std::vector<std::uint8_t> out(kComponentVpdAnswerSize, 0);
    put(out, 14, 12, a.partNumber);
    put(out, 26, 12, a.fruNumber);
    put(out, 38, 6, a.serialNumber);
    put(out, 50, 4, a.vendor);
    put(out, 54, 1, a.slot);
    return out;
}

std::vector<std::uint8_t> layOut(const PlanarVpdAnswer& a) {
    std::vector<std::uint8_t> out(kPlanarVpdAnswerSize, 0);
    put(out, 0, 6, a.serialNumber);
    put(out, 6, 12, a.partNumber);
    return out;
}

std::vector<std::uint8_t> layOut(const DimmSpdAnswer& a) {
    std::vector<std::uint8_t> out(kDimmSpdSize, 0);
    std::copy(kDdr2BaseBytes.begin(), kDdr2BaseBytes.end(), out.begin());
    // Byte 63 is the sum of bytes 0 to 62 modulo 256, computed here so that it follows any change
    // to the base table.
    out[63] = static_cast<std::uint8_t>(std::accumulate(kDdr2BaseBytes.begin(), kDdr2BaseBytes.end(), 0u) & 0xFFu);
    put(out, 64, kDimmManufacturerWidth, a.manufacturer);
    out[72] = a.location;
    put(out, 73, 18, a.partNumber);
    put(out, 91, 2, a.revision);
    put(out, 95, kDimmSerialWidth, a.serial);
    return out;
}

}  // namespace torvin::spdriver
