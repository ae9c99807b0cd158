/*
 * Builds SMBIOS entry points and tables byte by byte, so that a test knows each byte it feeds in
 * and can spoil a single one. The entry point builders write their fields first and the checksum
 * last, because it covers those fields. The _SM_ form embeds a finished _DMI_ part, so the inner
 * checksum has to be set before the outer one. The editing helpers take their bytes by value and
 * return the changed copy.
 */
#include "SmbiosFixtures.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace spfw::test {

namespace {

// Low byte first: 0x1234 with width 2 is stored as 34 12. The bytes must already exist, since
// nothing is grown here.
void put(Bytes& bytes, std::size_t offset, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Sets the checksum byte so that bytes [from, from + count) sum to 0.
void checksum(Bytes& bytes, std::size_t from, std::size_t count, std::size_t at) {
    // The old value must not count in its own sum. A sum of 0x1F0 gives 0x100 - 0xF0 = 0x10; a sum
    // of 0 gives 0x100, which the cast turns into 0.
    bytes[at] = 0;
    unsigned sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += bytes[i];
    bytes[at] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

Bytes dmiPart(std::uint16_t tableLength, std::uint32_t tableAddress, std::uint16_t structureCount) {
    Bytes part = {'_', 'D', 'M', 'I', '_', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x24};
    put(part, 0x06, tableLength, 2);
    put(part, 0x08, tableAddress, 4);
    put(part, 0x0C, structureCount, 2);
    checksum(part, 0, part.size(), 0x05);
    return part;
}

}  // namespace

Bytes withStrings(Bytes formatted, const std::vector<std::string>& strings) {
    for (const auto& s : strings) {
        formatted.insert(formatted.end(), s.begin(), s.end());
        formatted.push_back(0);
    }
    if (strings.empty()) formatted.push_back(0);
    formatted.push_back(0);
    return formatted;
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes edited(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

Bytes firstBytes(Bytes bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}

Bytes bumped(Bytes bytes, std::size_t offset) {
    // 0xFF wraps to 0, which still moves the sum modulo 256 by one, so a checksum over this byte
    // no longer holds.
    ++bytes.at(offset);
    return bytes;
}

Bytes entryPoint32(std::uint16_t tableLength, std::uint16_t structureCount, std::uint8_t length,
                   std::uint32_t tableAddress) {
    Bytes ep = {'_', 'S', 'M', '_', 0, length, 2, 4, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    const Bytes part = dmiPart(tableLength, tableAddress, structureCount);
    ep.insert(ep.end(), part.begin(), part.end());
    // 16 bytes and the 15 of the _DMI_ part make 31 (1Fh). A greater length adds zeros; a smaller
    // one cuts nothing off and only narrows the range summed below.
    ep.resize(std::max<std::size_t>(length, ep.size()), 0);
    checksum(ep, 0, length, 0x04);
    return ep;
}

Bytes withMainChecksum(Bytes entryPoint) {
    checksum(entryPoint, 0, entryPoint.at(0x05), 0x04);
    return entryPoint;
}

Bytes entryPoint64(std::uint32_t maximumSize, std::uint64_t tableAddress) {
    Bytes ep(0x18, 0);
    const char anchor[] = "_SM3_";
    std::copy(anchor, anchor + 5, ep.begin());
    ep[0x06] = 0x18;
    ep[0x07] = 3;
    ep[0x0A] = 1;
    put(ep, 0x0C, maximumSize, 4);
    put(ep, 0x10, tableAddress, 8);
    checksum(ep, 0, ep.size(), 0x05);
    return ep;
}

Bytes entryPointLegacy(std::uint16_t tableLength, std::uint16_t structureCount) {
    return dmiPart(tableLength, 32, structureCount);
}

Bytes dumpFile(const Bytes& entryPoint, const Bytes& table) {
    Bytes file = entryPoint;
    file.resize(std::max<std::size_t>(32, file.size()), 0);
    file.insert(file.end(), table.begin(), table.end());
    return file;
}

std::vector<std::uint16_t> handlesOf(const std::vector<torvin::smbios::RawStructure>& structures) {
    std::vector<std::uint16_t> handles;
    for (const auto& s : structures) handles.push_back(s.handle());
    return handles;
}

}  // namespace spfw::test
