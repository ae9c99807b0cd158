/*
 * Lists the dump files of a folder and turns their names into ones GoogleTest accepts.
 */
#include "SmbiosDumps.h"

#include <algorithm>
#include <cctype>

namespace spfw::test {

std::vector<std::string> dumpNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".bin") names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string dumpTestName(const std::string& fileName) {
    // Cuts four characters unchecked, so the name must end in ".bin", as those from dumpNames do:
    // "a-b.1.bin" becomes "a_b_1".
    std::string name = fileName.substr(0, fileName.size() - std::string(".bin").size());
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

}  // namespace spfw::test
