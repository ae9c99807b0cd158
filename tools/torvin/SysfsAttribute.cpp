/*
 * Reads a sysfs attribute as valid UTF-8 text without its trailing newlines, and supplies the root
 * for sysfs paths, which TORVIN_ROOT can replace.
 */
#include "SysfsAttribute.h"

#include <cstdlib>
#include <fstream>

#include "Utf8Text.h"

namespace torvin::cli {

std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxSysfsAttribute, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of a short file sets failbit and eofbit but not badbit, so only bad()
    // counts as failure; gcount gives the length read.
    if (in.bad()) return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return validUtf8(text);
}

std::filesystem::path machineRoot() {
    const char* root = std::getenv("TORVIN_ROOT");
    return root != nullptr && *root != '\0' ? std::filesystem::path(root) : std::filesystem::path("/");
}

std::filesystem::path sysfsRoot() { return machineRoot() / "sys"; }

}  // namespace torvin::cli
