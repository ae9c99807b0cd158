#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spfw::test {

struct TorvinResult {
    int exitCode = -1;
    std::string out;
    std::string err;

    // Standard output read as the JSON document; fails the test if it is not one.
    nlohmann::json json() const;
};

// Runs a program (found on PATH unless the name holds a '/') with the
// arguments, no shell involved, `input` on its standard input.
TorvinResult runProgram(const std::vector<std::string>& argv, const std::string& input = "");
// The same for the torvin of the build tree.
TorvinResult runTorvin(const std::vector<std::string>& args, const std::string& input = "");

std::string readFile(const std::filesystem::path& file);

// The plug-ins of the build tree, for a run of one of them alone.
std::filesystem::path spfirmwarevpdPlugin();
std::filesystem::path serverinventoryPlugin();

// A profile written to a temporary file for the lifetime of the object.
class TempProfile {
public:
    explicit TempProfile(const std::string& json, const std::string& name = "profile.json");
    ~TempProfile();
    const std::string& path() const { return path_; }
    std::string dir() const;

private:
    std::string dir_;
    std::string path_;
};

}  // namespace spfw::test
