/*
 * Reads which version and kind of entry point an SMBIOS source states, and builds a dump image
 * with an entry point of that kind. smbiosVersionOf looks at the first 32 bytes of the source and
 * tells the kind by its anchor string. dumpBinImage appends the structures after 32 zero bytes and
 * only then fills in the entry point at the front, because that states the table's length,
 * structure count and largest structure. Each writer sets its checksum after the other fields.
 */
#include "capture/SmbiosDumpImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include "torvincore/RegularFile.h"

namespace torvin::cli {

namespace {

constexpr std::size_t kEntryPoint3Length = 0x18;
constexpr std::size_t kEntryPoint2Length = 0x1F;
constexpr std::size_t kLegacyEntryPointLength = 0x0F;
// Where the `_DMI_` part of a 32-bit entry point starts.
constexpr std::size_t kIntermediateOffset = 0x10;
// The longest entry point, 0x1F (31) bytes, ends below this, so the table never overlaps it.
constexpr std::size_t kTableOffset = 32;
constexpr std::uint8_t kEndOfTable = 127;
// The end-of-table structure: type 127, length 4, a handle, an empty string set.
constexpr std::array<std::uint8_t, 6> kEndOfTableStructure = {kEndOfTable, 4, 0xFE, 0xFF, 0, 0};

// The result can be shorter than 32 bytes, so check its size, as startsWith does, before indexing
// it.
std::vector<std::uint8_t> entryPointBytes(const torvin::smbios::Source& source) {
    std::filesystem::path file;
    if (const auto* sysfs = std::get_if<torvin::smbios::Sysfs>(&source)) file = sysfs->dir / "smbios_entry_point";
    if (const auto* dump = std::get_if<torvin::smbios::DumpFile>(&source)) file = dump->path;
    core::RegularFile in(file);
    std::string bytes;
    in.read(0, kTableOffset, bytes);
    return {bytes.begin(), bytes.end()};
}

// `need` is the number of bytes the caller goes on to index, and must be no less than the anchor's
// length, which memcmp reads once the size test has passed.
bool startsWith(const std::vector<std::uint8_t>& bytes, const char* anchor, std::size_t need) {
    const std::size_t n = std::strlen(anchor);
    return bytes.size() >= need && std::memcmp(bytes.data(), anchor, n) == 0;
}

// Lowest byte first: 0x1234 with width 2 becomes 34 12. Higher bytes that do not fit the width are
// dropped silently, so the caller checks the range.
void putLittle(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Sets bytes[at] so that the bytes from `from` to `to` sum to 0 (mod 256).
void putChecksum(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t from, std::size_t to) {
    // Cleared first, so that an old value does not count in the sum.
    bytes[at] = 0;
    const unsigned sum = std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(to), 0u);
    // A sum of 0x1F4 has the low byte F4 and gives 0C, as F4 + 0C = 100. A low byte of 0 gives
    // 0x100, which the cast turns into 0.
    bytes[at] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

// One decimal digit in each half byte: 2.8 becomes 0x28. 2.10 has no such form and becomes 0.
std::uint8_t bcdRevision(const SmbiosVersion& version) {
    return version.major < 10 && version.minor < 10 ? static_cast<std::uint8_t>(version.major << 4 | version.minor) : 0;
}

void writeEntryPoint3(std::vector<std::uint8_t>& image, const SmbiosVersion& version, std::size_t tableLength) {
    std::memcpy(image.data(), "_SM3_", 5);
    image[0x06] = kEntryPoint3Length;
    image[0x07] = version.major;
    image[0x08] = version.minor;
    image[0x09] = version.docrev;
    image[0x0A] = 1;  // entry point revision: the 3.0 layout
    putLittle(image, 0x0C, tableLength, 4);
    putLittle(image, 0x10, kTableOffset, 8);
    putChecksum(image, 0x05, 0, kEntryPoint3Length);
}

// The part the 32-bit and the legacy entry point share, from `at` on: table
// length, address, structure count and BCD revision.
void writeDmiPart(std::vector<std::uint8_t>& image, std::size_t at, const SmbiosVersion& version,
                  std::size_t tableLength, std::size_t count) {
    std::memcpy(image.data() + at, "_DMI_", 5);
    putLittle(image, at + 6, tableLength, 2);
    putLittle(image, at + 8, kTableOffset, 4);
    putLittle(image, at + 12, count, 2);
    image[at + 14] = bcdRevision(version);
    putChecksum(image, at + 5, at, at + kLegacyEntryPointLength);
}

void writeEntryPoint2(std::vector<std::uint8_t>& image, const SmbiosVersion& version, std::size_t tableLength,
                      std::size_t count, std::size_t largest) {
    std::memcpy(image.data(), "_SM_", 4);
    image[0x05] = kEntryPoint2Length;
    image[0x06] = version.major;
    image[0x07] = version.minor;
    putLittle(image, 0x08, largest, 2);
    writeDmiPart(image, kIntermediateOffset, version, tableLength, count);
    // The _DMI_ part ends where this range does (0x10 + 0x0F = 0x1F) and already sums to 0 by its
    // own checksum.
    putChecksum(image, 0x04, 0, kEntryPoint2Length);
}

}  // namespace

SmbiosVersion smbiosVersionOf(const torvin::smbios::Source& source) {
    const std::vector<std::uint8_t> ep = entryPointBytes(source);
    if (startsWith(ep, "_SM3_", 0x0A)) return SmbiosVersion{ep[0x07], ep[0x08], ep[0x09], EntryPointKind::smbios3};
    if (startsWith(ep, "_SM_", 0x08)) return SmbiosVersion{ep[0x06], ep[0x07], 0, EntryPointKind::smbios2};
    // The legacy entry point has only the BCD byte to go by: 0x24 reads as 2.4.
    if (startsWith(ep, "_DMI_", 0x0F)) {
        return SmbiosVersion{static_cast<std::uint8_t>(ep[0x0E] >> 4), static_cast<std::uint8_t>(ep[0x0E] & 0x0F), 0,
                             EntryPointKind::legacyDmi};
    }
    return SmbiosVersion{};
}

std::vector<std::uint8_t> dumpBinImage(const std::vector<torvin::smbios::RawStructure>& structures,
                                       const SmbiosVersion& version) {
    std::vector<std::uint8_t> image(kTableOffset, 0);
    std::vector<std::uint8_t> end(kEndOfTableStructure.begin(), kEndOfTableStructure.end());
    bool endSeen = false;
    // The count starts at 1 for the end-of-table structure, which is appended after the loop.
    std::size_t count = 1, largest = 0;
    for (const auto& s : structures) {
        if (s.type() != kEndOfTable) {
            image.insert(image.end(), s.bytes.begin(), s.bytes.end());
            largest = std::max(largest, s.bytes.size());
            ++count;
        } else if (!endSeen) {
            // The first end marker is held back until all other structures are in; later ones are
            // dropped.
            end = s.bytes;  // its handle is the table's
            endSeen = true;
        }
    }
    image.insert(image.end(), end.begin(), end.end());
    largest = std::max(largest, end.size());

    const std::size_t tableLength = image.size() - kTableOffset;
    // A 32-bit entry point counts the table's bytes and structures in words.
    const bool fitsWords = tableLength <= 0xFFFF && count <= 0xFFFF;
    // A table of 0x10000 bytes would be stated as 0 in a word, so it gets the _SM3_ form, whose
    // length field has four bytes.
    if (version.entryPoint == EntryPointKind::smbios2 && fitsWords) {
        writeEntryPoint2(image, version, tableLength, count, largest);
    } else if (version.entryPoint == EntryPointKind::legacyDmi && fitsWords) {
        writeDmiPart(image, 0, version, tableLength, count);
    } else {
        writeEntryPoint3(image, version, tableLength);
    }
    return image;
}

}  // namespace torvin::cli
