#pragma once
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

// Runs the torvin of the build tree with the arguments (no shell involved).
TorvinResult runTorvin(const std::vector<std::string>& args, const std::string& input = "");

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
