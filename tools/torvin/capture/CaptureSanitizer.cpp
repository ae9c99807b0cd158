/*
 * Replaces serial numbers and the system UUID in captured SMBIOS structures, neighbour instances
 * and machine files. The work runs in two passes: the first replaces the fields known to hold a
 * serial and enters each in replaced_, the second searches the remaining text for the serials
 * collected. The map lives as long as the object, so the same serial gets the same number across
 * calls, and the machine files should come after the structures and neighbours whose serials they
 * may repeat.
 */
#include "capture/CaptureSanitizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>

namespace torvin::cli {

namespace {

struct SerialField {
    std::uint8_t type;
    std::size_t offset;  // of the string number in the formatted area
};
// Each type is listed once, since the lookup takes the first match. The UUID and battery steps
// also depend on their types, 1 and 22, being listed here.
constexpr std::array<SerialField, 7> kSerialFields{
    {{1, 0x07}, {2, 0x07}, {3, 0x07}, {4, 0x20}, {17, 0x18}, {22, 0x07}, {39, 0x08}}};
constexpr std::size_t kUuidOffset = 0x08, kUuidLength = 16;
// A portable battery without a serial number string gives a 16-bit one.
constexpr std::uint8_t kBatteryType = 22;
constexpr std::size_t kSbdsSerialOffset = 0x10;

// A structure's strings, numbered from 1; empty when the string set is
// malformed (a RawStructure never is).
std::vector<std::string> stringsOf(const torvin::smbios::RawStructure& s) {
    // The strings follow the formatted area, each ended by a zero byte, and an empty one ends the
    // set: 41 00 42 43 00 00 gives "A" and "BC". Index 0 holds string number 1.
    std::vector<std::string> strings;
    std::size_t at = s.formattedLength();
    while (at < s.bytes.size() && s.bytes[at] != 0) {
        const auto end = std::find(s.bytes.begin() + static_cast<std::ptrdiff_t>(at), s.bytes.end(), 0);
        strings.emplace_back(s.bytes.begin() + static_cast<std::ptrdiff_t>(at), end);
        at = static_cast<std::size_t>(end - s.bytes.begin()) + 1;
    }
    return strings;
}

// Rewrites everything after the formatted area. The string numbers in that area stay valid only if
// the caller keeps the count and order of the strings, and no text may be empty, as it would end
// the set early.
void setStrings(torvin::smbios::RawStructure& s, const std::vector<std::string>& strings) {
    s.bytes.resize(s.formattedLength());
    for (const std::string& text : strings) {
        s.bytes.insert(s.bytes.end(), text.begin(), text.end());
        s.bytes.push_back(0);
    }
    // A set without strings is still two zero bytes.
    if (strings.empty()) s.bytes.push_back(0);
    s.bytes.push_back(0);
}

void sanitizeUuid(torvin::smbios::RawStructure& s) {
    // A structure too short to hold the whole UUID is left as it is.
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
    // With no backslash, or nothing after the last one, there is no instance part to replace.
    if (cut == std::string::npos || cut + 1 == id.size()) return;
    value = NVeltroTorvin20::TCIMValue(id.substr(0, cut + 1) + replace(id.substr(cut + 1)));
}

// The text a serial is looked for by where it recurs: without the blanks
// firmware pads it with.
std::string trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For a text of blanks only, first is the end and last the beginning, so the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

// Placeholders ("Not Specified", "To Be Filled By O.E.M.", "00000000") hold
// no digit or one character over and over, and are no serial to look for
// elsewhere; a real one of four characters or more is too particular to
// occur by chance.
bool recursAsSerial(const std::string& text) {
    // The size test comes first so that front() is never called on an empty text. "A1B2" passes;
    // "A1B" is too short, "ABCD" has no digit and "0000" repeats one character.
    return text.size() >= 4 && std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }) &&
           text.find_first_not_of(text.front()) != std::string::npos;
}

}  // namespace

std::size_t CaptureSanitizer::replacementNumber(const std::string& serial) {
    // The size is read before the insertion, so the first serial gets 1 and the next new one 2.
    // For a known serial emplace inserts nothing and returns the existing entry with its old
    // number.
    return replaced_.emplace(serial, replaced_.size() + 1).first->second;
}

std::string CaptureSanitizer::replacement(const std::string& serial) {
    return "SERIAL" + std::to_string(replacementNumber(serial));
}

void CaptureSanitizer::replaceSerialFields(std::vector<torvin::smbios::RawStructure>& structures) {
    for (torvin::smbios::RawStructure& s : structures) {
        const auto field = std::find_if(kSerialFields.begin(), kSerialFields.end(),
                                        [&](const SerialField& f) { return f.type == s.type(); });
        if (field == kSerialFields.end()) continue;
        if (s.type() == 1) sanitizeUuid(s);
        // Both bytes of the word must lie in the formatted area; beyond it are the strings.
        if (s.type() == kBatteryType && s.formattedLength() >= kSbdsSerialOffset + 2) {
            std::uint8_t* word = s.bytes.data() + kSbdsSerialOffset;
            const unsigned serial = word[0] | (word[1] << 8);
            if (serial != 0) {
                // The prefix keeps the binary number 1234 apart from a string serial "1234", which
                // has its own entry in the map.
                const std::size_t number = replacementNumber("SBDS " + std::to_string(serial));
                // Written back low byte first, as it was read; a zero word means no serial and was
                // skipped.
                word[0] = static_cast<std::uint8_t>(number);
                word[1] = static_cast<std::uint8_t>(number >> 8);
            }
        }
        // A shorter structure may end before this field, and the byte there would belong to the
        // strings.
        if (field->offset >= s.formattedLength()) continue;
        const std::size_t number = s.bytes[field->offset];
        std::vector<std::string> strings = stringsOf(s);
        // String number 0 means that the field has no string, and a number past the set refers to
        // nothing.
        if (number == 0 || number > strings.size()) continue;
        strings[number - 1] = replacement(strings[number - 1]);
        setStrings(s, strings);
    }
}

void CaptureSanitizer::replaceSerialFields(const std::string& className,
                                           std::vector<core::NeighbourInstance>& instances) {
    const auto replace = [this](const std::string& serial) { return replacement(serial); };
    for (core::NeighbourInstance& instance : instances) {
        for (auto& [name, value] : instance) {
            // Empty texts are skipped so that an absent serial does not turn into a numbered one.
            if (value.GetType() != NVeltroTorvin20::ECIMType::String || value.ToString().empty()) continue;
            // The FRU device's own and its chassis', board's and product
            // area's: SerialNumber, ChassisSerialNumber, ...
            if (className == "VeltroSG_IPMIFRU" && name.ends_with("SerialNumber")) {
                value = NVeltroTorvin20::TCIMValue(replacement(value.ToString()));
            } else if (name == "DeviceID" &&
                       (className == "VeltroSG_USBDevice" ||
                        (className == "VeltroSG_TapeDrive" && value.ToString().starts_with("USBSTOR\\")))) {
                // Only a USB tape drive gets here: the SCSI form of its DeviceID ends in a
                // device's directory name, not a serial. "USBSTOR\X\123" keeps "USBSTOR\X\" and
                // has "123" replaced.
                sanitizeInstancePart(value, replace);
            }
        }
    }
}

// Works only from serials already in the map and adds none, so the passes that fill it must be
// finished first.
bool CaptureSanitizer::replaceRecurrences(std::string& text) const {
    bool changed = false;
    for (const auto& [serial, number] : replaced_) {
        const std::string wanted = trimmed(serial);
        const std::string replacement = "SERIAL" + std::to_string(number);
        // A text that is already this serial's replacement is left alone, so a field replaced in
        // the first pass is not changed again by its own entry.
        if (!recursAsSerial(wanted) || text == replacement) continue;
        // The search resumes after the inserted replacement, so a serial that occurs within
        // "SERIAL" and its number cannot loop forever.
        for (std::size_t at = text.find(wanted); at != std::string::npos;
             at = text.find(wanted, at + replacement.size())) {
            text.replace(at, wanted.size(), replacement);
            changed = true;
        }
    }
    return changed;
}

void CaptureSanitizer::sanitize(std::vector<torvin::smbios::RawStructure>& structures, NeighbourClasses& neighbours) {
    replaceSerialFields(structures);
    for (auto& [name, instances] : neighbours) replaceSerialFields(name, instances);
    // Every serial is known now: each is looked for wherever it may recur.
    for (torvin::smbios::RawStructure& s : structures) {
        std::vector<std::string> strings = stringsOf(s);
        bool changed = false;
        // The call stands before || so that it runs for each string, even once changed is true.
        for (std::string& text : strings) changed = replaceRecurrences(text) || changed;
        if (changed) setStrings(s, strings);
    }
    for (auto& [name, instances] : neighbours) {
        for (core::NeighbourInstance& instance : instances) {
            for (auto& [property, value] : instance) {
                if (value.GetType() != NVeltroTorvin20::ECIMType::String) continue;
                std::string text = value.ToString();
                if (replaceRecurrences(text)) value = NVeltroTorvin20::TCIMValue(text);
            }
        }
    }
}

void CaptureSanitizer::sanitize(core::MachineRecord& machine) {
    constexpr std::size_t kPageHeader = 4;
    for (auto& [path, file] : machine.files) {
        if (file.error) continue;
        // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the
        // name.
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name == "serial") {
            file.bytes = replacement(trimmed(file.bytes)) + "\n";
        } else if (name == "vpd_pg80" && file.bytes.size() >= kPageHeader) {
            const std::string serial = replacement(trimmed(file.bytes.substr(kPageHeader)));
            // The first two header bytes stay; the next two hold the length, high byte first.
            // "SERIAL12" has 8 characters, giving 00 08.
            file.bytes = file.bytes.substr(0, 2) + static_cast<char>(serial.size() >> 8) +
                         static_cast<char>(serial.size() & 0xFF) + serial;
        } else if (name == "wwid") {
            // The modulo keeps the number to 15 digits at most, so the padding count cannot go
            // below zero. Number 7 becomes naa.5, fourteen zeros and 7.
            const std::string number = std::to_string(replacementNumber(trimmed(file.bytes)) % 1'000'000'000'000'000);
            file.bytes = "naa.5" + std::string(15 - number.size(), '0') + number + "\n";
        }
    }
    // A separate loop, because a file visited early may repeat a serial first met in a later one.
    for (auto& [path, file] : machine.files) {
        if (!file.error) replaceRecurrences(file.bytes);
    }
}

}  // namespace torvin::cli
