/*
 * Gives the device readers their access to the machine's files and folders through TMachine, and
 * tidies the text they get. attributeText is fileBytes followed by trimmed; callers with binary or
 * multi-line content use fileBytes itself and trim only the parts they pick out. Folder names come
 * back filtered by prefix and sorted by their trailing number.
 */
#include "linux/MachineText.h"

#include <algorithm>
#include <cstdlib>

#include "torvin/TMachine.h"

namespace serverinventory::linux_machine {

using NVeltroTorvin20::EMachineStatus;
using NVeltroTorvin20::TMachine;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

// "nvme10" after "nvme2": the names split into a text and a trailing number.
bool numberedBefore(const std::string& a, const std::string& b) {
    const auto digitsFrom = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
        return i;
    };
    const std::size_t ia = digitsFrom(a), ib = digitsFrom(b);
    const std::string_view stemA(a.data(), ia), stemB(b.data(), ib);
    // Plain text order applies when the stems differ, or when a number is missing or longer than 9
    // digits. Up to 999999999 the conversion below fits even a 32-bit unsigned long.
    if (stemA != stemB || ia == a.size() || ib == b.size() || a.size() - ia > 9 || b.size() - ib > 9) return a < b;
    // "nvme2" and "nvme10" share the stem "nvme", and 2 < 10 puts nvme2 first, where text order
    // would put it last.
    return std::strtoul(a.c_str() + ia, nullptr, 10) < std::strtoul(b.c_str() + ib, nullptr, 10);
}

}  // namespace

std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> fileBytes(const std::string& path, std::size_t maxBytes) {
    NVeltroTorvin20::TMachineFile file = TMachine::ReadFile(path, maxBytes);
    if (file.status != EMachineStatus::ok) return std::nullopt;
    return std::move(file.bytes);
}

std::optional<std::string> attributeText(const std::string& path) {
    const auto bytes = fileBytes(path, kMaxAttributeBytes);
    if (!bytes) return std::nullopt;
    // A file that holds nothing but blanks gives an empty text, not nullopt, so callers testing
    // for absence still see it as present.
    return trimmed(*bytes);
}

std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names = TMachine::ListFolder(folder).names;
    std::erase_if(names, [&](const std::string& name) { return !name.starts_with(prefix); });
    std::sort(names.begin(), names.end(), numberedBefore);
    return names;
}

}  // namespace serverinventory::linux_machine
