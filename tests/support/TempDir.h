#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace spfw::test {

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end. Throws when it cannot be made, so that a
// failure never leaves the object pointing at a shared folder.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "spfw-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder (making its parent folders); returns its path.
    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::filesystem::path writeText(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `file`, making its parent folders.
void writeFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace spfw::test
