#include "UxSupport.h"

#include <cstdlib>
#include <fstream>

namespace spfw::test {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::filesystem::path serverDump() {
    return std::filesystem::path(SPFW_TEST_DATA_DIR) / "smbios" / "pydmi-veltro-server-3950.bin";
}

nlohmann::json instancesOf(const nlohmann::json& doc) {
    nlohmann::json all = nlohmann::json::array();
    for (const auto& q : doc["queries"]) all.push_back(q["instances"]);
    return all;
}

}  // namespace spfw::test
