// The capture's dump writer: structures cut from the input (as the SMBIOS
// library cuts a table) are written as a dmidecode --dump-bin image, which
// the library must read back as the same structures, end of table last.
#include "FuzzHost.h"
#include "MemoryFile.h"
#include "capture/SmbiosDumpImage.h"
#include "live/MachineTypeFromSmbios.h"

namespace {

constexpr std::uint8_t kEndOfTable = 127;

// Whole structures from the input's start on: a length of 4 or more, then a
// string set that ends in a double NUL.
std::vector<torvin::smbios::RawStructure> structuresOf(const std::uint8_t* data, std::size_t size) {
    std::vector<torvin::smbios::RawStructure> out;
    std::size_t at = 0;
    while (at + 4 <= size && data[at + 1] >= 4 && at + data[at + 1] <= size) {
        std::size_t end = at + data[at + 1];
        while (end + 1 < size && !(data[end] == 0 && data[end + 1] == 0)) ++end;
        if (end + 1 >= size) break;
        out.push_back({{data + at, data + end + 2}});
        at = end + 2;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const torvin::cli::SmbiosVersion version{data[0], data[1], data[2]};
    const auto structures = structuresOf(data + 3, size - 3);
    if (structures.empty()) return 0;
    const auto image = torvin::cli::dumpBinImage(structures, version);
    const spfw::fuzz::MemoryFile file(image.data(), image.size());
    std::string problem;
    const auto read = torvin::smbios::readAllStructures(torvin::smbios::DumpFile{file.path()}, problem);
    spfw::fuzz::expect(problem.empty(), [&] { return "the written dump does not read back whole: " + problem; });

    std::vector<torvin::smbios::RawStructure> expected;
    for (const auto& s : structures) {
        if (s.type() != kEndOfTable) expected.push_back(s);
    }
    spfw::fuzz::expect(read.size() == expected.size() + 1, "the dump reads back another number of structures");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        spfw::fuzz::expect(read[i].bytes == expected[i].bytes, "a structure reads back changed");
    }
    spfw::fuzz::expect(read.back().type() == kEndOfTable, "the dump does not end with its end-of-table structure");

    // The machine type comes from the structures' own text, or is empty.
    const std::string type =
        torvin::cli::machineTypeFromSmbios(std::vector<torvin::smbios::StructureView>(read.begin(), read.end()));
    spfw::fuzz::expect(type.empty() || type.size() == 4, "a machine type that is not four characters");
    if (!type.empty()) {
        const std::string bytes(image.begin(), image.end());
        spfw::fuzz::expect(bytes.find(type) != std::string::npos, "a machine type that is not in the table");
    }
    return 0;
}
