#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace spfw::test {

// The SMBIOS dumps (*.bin, as `dmidecode --dump-bin` writes them) straight in
// a folder, by file name in sorted order: the real machines that suites walk
// one test each.
std::vector<std::string> dumpNames(const std::filesystem::path& folder);

// A test's name for a dump: its file name without ".bin", every character
// other than a letter or digit turned into "_".
std::string dumpTestName(const std::string& fileName);

}  // namespace spfw::test
