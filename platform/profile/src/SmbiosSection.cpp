// The profile's `smbios` section: which table smBiosLoad serves.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "profile/Profile.h"

namespace torvin::profile {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace sm = torvin::smbios;

// Codes are stored as int, so this limit makes the narrowing casts below lossless.
constexpr std::int64_t kMaxCode = std::numeric_limits<int>::max();

// The string set of one structure, numbered from 1 in the order added.
class StringSet {
public:
    // An absent or empty text gets number 0 ("no string"): a string set
    // cannot hold an empty string, since its NUL would close the set.
    std::uint8_t addOptional(const Node& owner, const char* key) {
        const auto node = owner.get(key);
        if (!node) return 0;
        const std::string text = node->text();
        return text.empty() ? 0 : add(*node, text);
    }

    // Returns the new string's number, to be stored in the structure's formatted part. The same
    // text added twice gets two numbers.
    std::uint8_t add(const Node& node, const std::string& text) {
        if (text.find('\0') != std::string::npos) {
            node.fail("an SMBIOS string cannot hold a NUL, which would end it there; write the structure as hex");
        }
        // Numbers are single bytes and 0 means no string; one more would wrap count_ to 0.
        if (count_ == 255) node.fail("a structure holds at most 255 strings");
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        return ++count_;
    }

    std::uint8_t count() const { return count_; }

    // Appends the set with its closing NUL; a set without strings is two NULs.
    void appendTo(Bytes& structure) const {
        // Each string already ends in its own NUL, so "AB" and "C" come out as 41 42 00 43 00 00,
        // the last byte closing the set.
        structure.insert(structure.end(), bytes_.begin(), bytes_.end());
        if (count_ == 0) structure.push_back(0);
        structure.push_back(0);
    }

private:
    Bytes bytes_;
    std::uint8_t count_ = 0;
};

std::int64_t integerInOrZero(const Node& node, const char* key, std::int64_t high) {
    const auto value = node.get(key);
    return value ? value->integerIn(0, high) : 0;
}

// Starts a structure's formatted part with all other fields zero, so builders set only what
// differs. The length must be at least 4 to hold these bytes. The handle is written low byte
// first: 0x0102 becomes 02 01.
Bytes header(std::uint8_t type, std::uint8_t formattedLength, std::uint16_t handle) {
    Bytes formatted(formattedLength, 0);
    formatted[0] = type;
    formatted[1] = formattedLength;
    formatted[2] = static_cast<std::uint8_t>(handle & 0xFF);
    formatted[3] = static_cast<std::uint8_t>(handle >> 8);
    return formatted;
}

// BIOS Information in its 2.4 layout (18h bytes), which carries every field
// the profile gives and a realistic rest: characteristics "not supported" and
// no BIOS or controller release numbers (FFh).
Bytes biosInformation(const Node& node, std::uint16_t handle) {
    node.expectObject({"type", "vendor", "version", "releaseDate", "startingSegment", "romSize"});
    StringSet strings;
    Bytes s = header(0, 0x18, handle);
    // Numbers follow the order of these calls and absent texts use none up: without a vendor, the
    // version becomes string 1.
    s[0x04] = strings.addOptional(node, "vendor");
    s[0x05] = strings.addOptional(node, "version");
    s[0x08] = strings.addOptional(node, "releaseDate");
    const auto segment = integerInOrZero(node, "startingSegment", 0xFFFF);
    // Little-endian as the handle is: segment 0xE000 is stored as 00 E0.
    s[0x06] = static_cast<std::uint8_t>(segment & 0xFF);
    s[0x07] = static_cast<std::uint8_t>(segment >> 8);
    s[0x09] = static_cast<std::uint8_t>(integerInOrZero(node, "romSize", 0xFF));
    s[0x0A] = 0x08;
    for (std::size_t i = 0x14; i < 0x18; ++i) s[i] = 0xFF;
    // The strings go after the complete formatted part, whose length byte does not count them.
    strings.appendTo(s);
    return s;
}

// System Information in its 2.4 layout (1Bh bytes): no version, serial
// number, UUID or family; wake-up type "unknown".
Bytes systemInformation(const Node& node, std::uint16_t handle) {
    node.expectObject({"type", "manufacturer", "productName", "sku"});
    StringSet strings;
    Bytes s = header(1, 0x1B, handle);
    s[0x04] = strings.addOptional(node, "manufacturer");
    s[0x05] = strings.addOptional(node, "productName");
    s[0x18] = 0x02;
    s[0x19] = strings.addOptional(node, "sku");
    strings.appendTo(s);
    return s;
}

Bytes oemStrings(const Node& node, std::uint16_t handle) {
    node.expectObject({"type", "strings"});
    StringSet strings;
    if (const auto list = node.get("strings")) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Node item = list->item(i);
            const std::string text = item.text();
            if (text.empty()) item.fail("an OEM string cannot be empty: a string set has no way to hold one");
            strings.add(item, text);
        }
    }
    Bytes s = header(11, 0x05, handle);
    // The count is also the number of the last string, and is final only once the loop above has
    // added them all.
    s[0x04] = strings.count();
    strings.appendTo(s);
    return s;
}

// Picks the form by the first key found, then lets expectObject reject keys of the other forms, so
// "hex" next to "type" is a fault. The handle is used only for structures written by field; hex
// bytes are returned as given.
sm::StructureEntry parseStructure(const Node& node, std::uint16_t handle) {
    if (node.has("hex")) {
        node.expectObject({"hex"});
        return node.at("hex").hex();
    }
    if (node.has("readCode")) {
        node.expectObject({"readCode"});
        return sm::ReadCode{static_cast<int>(node.at("readCode").integerIn(0, kMaxCode))};
    }
    if (!node.has("type")) {
        // With no key allowed, any key present is reported as unknown, and so is a value that is
        // not an object; only an empty object gets to the next line.
        node.expectObject({});
        node.fail("expected \"hex\", \"readCode\" or \"type\"");
    }
    const Node type = node.at("type");
    switch (type.integer()) {
        case 0: return biosInformation(node, handle);
        case 1: return systemInformation(node, handle);
        case 11: return oemStrings(node, handle);
        default: type.fail("a structure written out by field is type 0, 1 or 11; write other types as hex");
    }
}

sm::Source parseStructures(const Node& list) {
    sm::Structures structures;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The handle is the position in the list, counting entries of every form: the third entry
        // gets handle 2.
        structures.entries.push_back(parseStructure(list.item(i), static_cast<std::uint16_t>(i)));
    }
    return structures;
}

sm::Source parseDump(const Node& node) {
    const std::filesystem::path file = node.filePath();
    std::error_code error;
    // The error_code overload reports a failure in the returned status instead of throwing, so a
    // missing file gets a message with its place in the profile.
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) node.fail("dump file " + file.string() + " does not exist");
    if (std::filesystem::is_directory(status)) node.fail("dump file " + file.string() + " is a folder");
    return sm::DumpFile{file};
}

sm::Source parseLoad(const Node& section) {
    const Node load = section.at("load");
    const std::string what = load.text();
    if (what == "fail") {
        section.expectObject({"load", "code"});
        // A failure code starts at 1; zero is rejected.
        return sm::LoadFailure{static_cast<int>(section.at("code").integerIn(1, kMaxCode))};
    }
    if (what == "nullHandle") {
        section.expectObject({"load"});
        return sm::NullHandle{};
    }
    load.fail("expected \"fail\" or \"nullHandle\"");
}

}  // namespace

sm::Source parseSmbiosSection(const Node& node) {
    // "code" is allowed here because it accompanies "load"; the narrower checks further on reject
    // it with any other form.
    node.expectObject({"dump", "structures", "load", "code"});
    const int forms = int(node.has("dump")) + int(node.has("structures")) + int(node.has("load"));
    // Counting the forms catches both none and several, so parseLoad() can require "load" without
    // another test.
    if (forms != 1) node.fail("expected exactly one of \"dump\", \"structures\" and \"load\"");
    if (node.has("dump")) {
        node.expectObject({"dump"});
        return parseDump(node.at("dump"));
    }
    if (node.has("structures")) {
        node.expectObject({"structures"});
        return parseStructures(node.at("structures"));
    }
    return parseLoad(node);
}

}  // namespace torvin::profile
