#include "live/SysfsAttribute.h"

#include <cstdlib>

#include "text/Utf8Text.h"
#include "torvincore/RegularFile.h"

namespace torvin::cli {

std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file) {
    // sysfs gives every attribute a size of 4096, whatever it holds: the text
    // is cut at the cap, not refused.
    core::RegularFile in(file);
    std::string text;
    if (!in.read(0, kMaxSysfsAttribute, text)) return std::nullopt;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return validUtf8(text);
}

std::filesystem::path machineRoot() {
    const char* root = std::getenv("TORVIN_ROOT");
    return root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::path("/");
}

std::filesystem::path sysfsRoot() { return machineRoot() / "sys"; }

}  // namespace torvin::cli
