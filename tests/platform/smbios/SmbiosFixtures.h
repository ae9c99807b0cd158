#pragma once
#include "TempDir.h"
// Small tables written in the tests, and the files they go into.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "smbios/SmbiosSource.h"

namespace spfw::test {

using Bytes = std::vector<std::uint8_t>;

// formatted, then each string with its NUL, then the closing NUL (two NULs
// when there are no strings).
Bytes withStrings(Bytes formatted, const std::vector<std::string>& strings);
Bytes concat(const std::vector<Bytes>& parts);
Bytes edited(Bytes bytes, std::size_t offset, std::uint8_t value);
// The first `count` bytes.
Bytes firstBytes(Bytes bytes, std::size_t count);
// The byte at offset plus one.
Bytes bumped(Bytes bytes, std::size_t offset);

// Entry points with correct checksums, table address 32 as in a dump file.
Bytes entryPoint32(std::uint16_t tableLength, std::uint16_t structureCount, std::uint8_t length = 0x1F,
                   std::uint32_t tableAddress = 32);
Bytes entryPoint64(std::uint32_t maximumSize, std::uint64_t tableAddress = 32);
Bytes entryPointLegacy(std::uint16_t tableLength, std::uint16_t structureCount);
// Sets the _SM_ checksum at 04h again, so that an edit in the _DMI_ part
// shows only in the _DMI_ checksum.
Bytes withMainChecksum(Bytes entryPoint);
// A file in the dmidecode --dump-bin layout: the entry point padded to 32 bytes, then the table.
Bytes dumpFile(const Bytes& entryPoint, const Bytes& table);

using spfw::test::TempDir;

// Sample structures and a sample table.
inline Bytes biosStructure(std::uint8_t handle) {
    return withStrings({0, 0x12, handle, 0, 1, 2, 0x00, 0xF0, 3, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0},
                       {"Acme", "1.07", "03/29/2010"});
}
inline Bytes oemStructure(std::uint8_t handle, const std::vector<std::string>& strings) {
    return withStrings({11, 5, handle, 0, static_cast<std::uint8_t>(strings.size())}, strings);
}
inline Bytes endOfTable(std::uint8_t handle) { return {127, 4, handle, 0, 0, 0}; }

// BIOS at 00h (40 bytes), OEM strings "A" at 28h (8), OEM strings "B", "C" at
// 30h (10), end of table at 3Ah (6): 64 bytes, 4 structures.
inline Bytes sampleTable() {
    return concat({biosStructure(0), oemStructure(1, {"A"}), oemStructure(2, {"B", "C"}), endOfTable(3)});
}
constexpr std::uint16_t kSampleLength = 64;
// The sample table with its end-of-table structure moved ahead of the second OEM strings.
inline Bytes endBeforeLast() {
    return concat({biosStructure(0), oemStructure(1, {"A"}), endOfTable(3), oemStructure(2, {"B", "C"})});
}
constexpr std::size_t kSecondAt = 0x28, kThirdAt = 0x30, kEndAt = 0x3A;

// The handles of the structures, in order.
std::vector<std::uint16_t> handlesOf(const std::vector<torvin::smbios::RawStructure>& structures);

}  // namespace spfw::test
