#include "capture/CaptureSanitizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace torvin::cli {

namespace {

struct SerialField {
    std::uint8_t type;
    std::size_t offset;  // of the string number in the formatted area
};
constexpr std::array<SerialField, 5> kSerialFields{{{1, 0x07}, {2, 0x07}, {3, 0x07}, {4, 0x20}, {17, 0x18}}};
constexpr std::size_t kUuidOffset = 0x08, kUuidLength = 16;

// A structure's strings, numbered from 1; empty when the string set is
// malformed (a RawStructure never is).
std::vector<std::string> stringsOf(const torvin::smbios::RawStructure& s) {
    std::vector<std::string> strings;
    std::size_t at = s.formattedLength();
    while (at < s.bytes.size() && s.bytes[at] != 0) {
        const auto end = std::find(s.bytes.begin() + static_cast<std::ptrdiff_t>(at), s.bytes.end(), 0);
        strings.emplace_back(s.bytes.begin() + static_cast<std::ptrdiff_t>(at), end);
        at = static_cast<std::size_t>(end - s.bytes.begin()) + 1;
    }
    return strings;
}

void setStrings(torvin::smbios::RawStructure& s, const std::vector<std::string>& strings) {
    s.bytes.resize(s.formattedLength());
    for (const std::string& text : strings) {
        s.bytes.insert(s.bytes.end(), text.begin(), text.end());
        s.bytes.push_back(0);
    }
    if (strings.empty()) s.bytes.push_back(0);
    s.bytes.push_back(0);
}

void sanitizeUuid(torvin::smbios::RawStructure& s) {
    if (s.formattedLength() < kUuidOffset + kUuidLength) return;
    const auto first = s.bytes.begin() + kUuidOffset, last = first + kUuidLength;
    // All zeros: no UUID; all FFh: one not set yet. Neither says anything.
    if (std::all_of(first, last, [](std::uint8_t b) { return b == 0x00; }) ||
        std::all_of(first, last, [](std::uint8_t b) { return b == 0xFF; })) {
        return;
    }
    std::fill(first, last, 0);
    *(last - 1) = 1;
}

// The instance part of a device identifier: what follows its last backslash.
void sanitizeInstancePart(NVeltroTorvin20::TCIMValue& value,
                          const std::function<std::string(const std::string&)>& replace) {
    const std::string id = value.ToString();
    const auto cut = id.rfind('\\');
    if (cut == std::string::npos || cut + 1 == id.size()) return;
    value = NVeltroTorvin20::TCIMValue(id.substr(0, cut + 1) + replace(id.substr(cut + 1)));
}

}  // namespace

std::string CaptureSanitizer::replacement(const std::string& serial) {
    auto found = replaced_.find(serial);
    if (found == replaced_.end()) {
        found = replaced_.emplace(serial, "SERIAL" + std::to_string(replaced_.size() + 1)).first;
    }
    return found->second;
}

void CaptureSanitizer::sanitize(std::vector<torvin::smbios::RawStructure>& structures) {
    for (torvin::smbios::RawStructure& s : structures) {
        const auto field = std::find_if(kSerialFields.begin(), kSerialFields.end(),
                                        [&](const SerialField& f) { return f.type == s.type(); });
        if (field == kSerialFields.end()) continue;
        if (s.type() == 1) sanitizeUuid(s);
        if (field->offset >= s.formattedLength()) continue;
        const std::size_t number = s.bytes[field->offset];
        std::vector<std::string> strings = stringsOf(s);
        if (number == 0 || number > strings.size()) continue;
        strings[number - 1] = replacement(strings[number - 1]);
        setStrings(s, strings);
    }
}

void CaptureSanitizer::sanitize(const std::string& className, std::vector<core::NeighbourInstance>& instances) {
    const auto replace = [this](const std::string& serial) { return replacement(serial); };
    for (core::NeighbourInstance& instance : instances) {
        for (auto& [name, value] : instance) {
            if (value.GetType() != NVeltroTorvin20::ECIMType::String || value.ToString().empty()) continue;
            if (className == "VeltroSG_IPMIFRU" && name == "SerialNumber") {
                value = NVeltroTorvin20::TCIMValue(replacement(value.ToString()));
            } else if (name == "DeviceID" &&
                       (className == "VeltroSG_USBDevice" ||
                        (className == "VeltroSG_TapeDrive" && value.ToString().starts_with("USBSTOR\\")))) {
                sanitizeInstancePart(value, replace);
            }
        }
    }
}

}  // namespace torvin::cli
