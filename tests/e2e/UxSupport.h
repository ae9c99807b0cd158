#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunTorvin.h"

namespace spfw::test {

// A folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable (or unsets it, for nullopt) for the lifetime
// of the object; children started meanwhile inherit it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Runs any program (no shell) with standard input empty.
TorvinResult runProgram(const std::vector<std::string>& argv);

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);  // makes the folders

// A small SMBIOS table of a real server (2.4, 32-bit entry point), from the
// project's test data.
std::filesystem::path serverDump();

// The instances of every query of a torvin JSON document.
nlohmann::json instancesOf(const nlohmann::json& doc);

}  // namespace spfw::test
