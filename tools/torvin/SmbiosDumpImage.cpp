/*
 * Reads the SMBIOS version from a source's entry point and builds a dump image from a list of
 * structures and such a version. The structures are appended before the header is filled in,
 * because the header holds the table's length. The checksum comes last, because it covers the
 * other header bytes.
 */
#include "SmbiosDumpImage.h"

#include <array>
#include <cstring>
#include <numeric>

#include "torvincore/RegularFile.h"

namespace torvin::cli {

namespace {

constexpr std::size_t kEntryPointLength = 0x18;
constexpr std::size_t kTableOffset = 32;
constexpr std::uint8_t kEndOfTable = 127;
// The end-of-table structure: type 127, length 4, a handle, an empty string set.
constexpr std::array<std::uint8_t, 6> kEndOfTableStructure = {kEndOfTable, 4, 0xFE, 0xFF, 0, 0};

std::vector<std::uint8_t> entryPointBytes(const torvin::smbios::Source& source) {
    std::filesystem::path file;
    if (const auto* sysfs = std::get_if<torvin::smbios::Sysfs>(&source)) file = sysfs->dir / "smbios_entry_point";
    if (const auto* dump = std::get_if<torvin::smbios::DumpFile>(&source)) file = dump->path;
    core::RegularFile in(file);
    std::string bytes;
    in.read(0, kTableOffset, bytes);
    return {bytes.begin(), bytes.end()};
}

// need covers the bytes the caller goes on to index and must be at least the anchor's length, so a
// short read is turned away before memcmp or the caller runs past the end.
bool startsWith(const std::vector<std::uint8_t>& bytes, const char* anchor, std::size_t need) {
    const std::size_t n = std::strlen(anchor);
    return bytes.size() >= need && std::memcmp(bytes.data(), anchor, n) == 0;
}

void putLittle(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

SmbiosVersion smbiosVersionOf(const torvin::smbios::Source& source) {
    const std::vector<std::uint8_t> ep = entryPointBytes(source);
    if (startsWith(ep, "_SM3_", 0x0A)) return SmbiosVersion{ep[0x07], ep[0x08], ep[0x09]};
    if (startsWith(ep, "_SM_", 0x08)) return SmbiosVersion{ep[0x06], ep[0x07], 0};
    if (startsWith(ep, "_DMI_", 0x0F)) {
        // Here the version is packed into one byte, a digit in each nibble: 0x27 gives 2.7.
        return SmbiosVersion{static_cast<std::uint8_t>(ep[0x0E] >> 4), static_cast<std::uint8_t>(ep[0x0E] & 0x0F), 0};
    }
    return SmbiosVersion{};
}

std::vector<std::uint8_t> dumpBinImage(const std::vector<torvin::smbios::RawStructure>& structures,
                                       const SmbiosVersion& version) {
    std::vector<std::uint8_t> image(kTableOffset, 0);
    std::vector<std::uint8_t> end(kEndOfTableStructure.begin(), kEndOfTableStructure.end());
    bool endSeen = false;
    for (const auto& s : structures) {
        if (s.type() != kEndOfTable) {
            image.insert(image.end(), s.bytes.begin(), s.bytes.end());
        } else if (!endSeen) {
            end = s.bytes;  // its handle is the table's
            endSeen = true;
        }
    }
    image.insert(image.end(), end.begin(), end.end());

    std::memcpy(image.data(), "_SM3_", 5);
    image[0x06] = kEntryPointLength;
    image[0x07] = version.major;
    image[0x08] = version.minor;
    image[0x09] = version.docrev;
    image[0x0A] = 1;  // entry point revision: the 3.0 layout
    // The length counts the table alone, end marker included: an image of 138 bytes records 106,
    // stored as 6A 00 00 00.
    putLittle(image, 0x0C, image.size() - kTableOffset, 4);
    putLittle(image, 0x10, kTableOffset, 8);
    const unsigned sum = std::accumulate(image.begin(), image.begin() + kEntryPointLength, 0u);
    // Makes the header bytes sum to zero modulo 256; this byte is still zero while they are added.
    // A sum of 0x234 gives 0x100 - 0x34 = 0xCC, and a low byte of zero gives 0x100, which the cast
    // turns into 0.
    image[0x05] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    return image;
}

}  // namespace torvin::cli
