/*
 * Gives checked access to a JSON document through Node, a light view that pairs a value with its
 * JSON pointer and the profile's origin. Moving to a child extends the pointer, and each
 * conversion tests the JSON type first, so fail() can name the file and the exact place. Optional
 * lookups return nothing for an absent key, while a present value of the wrong type is a fault.
 */
#include "profile/ProfileReader.h"

#include <cctype>
#include <sstream>

namespace torvin::profile {

namespace {

// Escapes a key for use in a JSON pointer: "a/b~c" becomes "a~1b~0c". Working through the key
// once, character by character, keeps a "~" that was just written from being escaped again.
std::string escapePointerToken(const std::string& key) {
    if (key.find_first_of("~/") == std::string::npos) return key;
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

const char* typeName(const nlohmann::json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array";
    if (j.is_string()) return "text";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    return "null";
}

// Returns -1 for a character that is not a hex digit, which hex() relies on to detect bad pairs.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Keeps the addresses of the document and the origin, not copies, so both must outlive the Node
// and its children.
Node::Node(const nlohmann::json& json, const ProfileOrigin& origin, std::string pointer)
    : json_(&json), origin_(&origin), pointer_(std::move(pointer)) {}

Node Node::child(const nlohmann::json& json, const std::string& step) const {
    std::string pointer;
    pointer.reserve(pointer_.size() + 1 + step.size());
    pointer.append(pointer_).append(1, '/').append(step);
    return Node(json, *origin_, std::move(pointer));
}

// Always throws, which is why callers need no return after it. The document root has an empty
// pointer and is shown as "/".
void Node::fail(const std::string& what) const {
    throw ProfileError(origin_->file + ": " + (pointer_.empty() ? "/" : pointer_) + ": " + what);
}

void Node::expectObject(std::initializer_list<const char*> allowed) const {
    if (!json_->is_object()) fail(std::string("expected an object, found ") + typeName(*json_));
    for (const auto& item : json_->items()) {
        bool known = false;
        for (const char* key : allowed) {
            if (item.key() == key) {
                known = true;
                break;
            }
        }
        if (!known) {
            // The fault is raised on a child node, so the pointer names the unknown key itself and
            // not the object around it.
            child(item.value(), escapePointerToken(item.key())).fail("unknown key \"" + item.key() + "\"");
        }
    }
}

bool Node::has(const std::string& key) const { return json_->is_object() && json_->contains(key); }

// On a value that is not an object get() finds nothing, so the fault reads as a missing key; call
// expectObject() first for a message about the type.
Node Node::at(const std::string& key) const {
    std::optional<Node> value = get(key);
    if (!value) fail("missing required key \"" + key + "\"");
    return std::move(*value);
}

std::optional<Node> Node::get(const std::string& key) const {
    if (!json_->is_object()) return std::nullopt;
    const auto found = json_->find(key);
    if (found == json_->end()) return std::nullopt;
    return child(*found, escapePointerToken(key));
}

void Node::expectArray() const {
    if (!json_->is_array()) fail(std::string("expected an array, found ") + typeName(*json_));
}

std::size_t Node::size() const {
    expectArray();
    return json_->size();
}

Node Node::item(std::size_t index) const {
    // size() has already rejected anything but an array, so the index below is always within one.
    if (index >= size()) fail("index " + std::to_string(index) + " out of range");
    return child((*json_)[index], std::to_string(index));
}

std::string Node::text() const {
    if (!json_->is_string()) fail(std::string("expected text, found ") + typeName(*json_));
    return json_->get<std::string>();
}

bool Node::boolean() const {
    if (!json_->is_boolean()) fail(std::string("expected a boolean, found ") + typeName(*json_));
    return json_->get<bool>();
}

std::int64_t Node::integer() const {
    if (json_->is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so a value above INT64_MAX would
        // turn negative in the conversion below.
        if (json_->is_number_unsigned() && json_->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            fail("integer out of range");
        }
        return json_->get<std::int64_t>();
    }
    if (json_->is_number_float()) {
        double d = json_->get<double>();
        // The range first: casting a double outside the range of int64 is undefined.
        if (d > -9.0e18 && d < 9.0e18 && d == static_cast<double>(static_cast<std::int64_t>(d))) {
            return static_cast<std::int64_t>(d);
        }
    }
    fail(std::string("expected an integer, found ") + typeName(*json_));
}

std::int64_t Node::integerIn(std::int64_t low, std::int64_t high) const {
    std::int64_t v = integer();
    if (v < low || v > high) {
        fail("expected an integer from " + std::to_string(low) + " to " + std::to_string(high) + ", found " +
             std::to_string(v));
    }
    return v;
}

double Node::number() const {
    if (!json_->is_number()) fail(std::string("expected a number, found ") + typeName(*json_));
    return json_->get<double>();
}

std::vector<std::uint8_t> Node::hex() const {
    if (!json_->is_string()) fail(std::string("expected hex text, found ") + typeName(*json_));
    const std::string s = json_->get<std::string>();
    std::vector<std::uint8_t> bytes;
    std::size_t i = 0;
    while (i < s.size()) {
        // Blanks may separate bytes but not the two digits of one: "00 7F" gives 0x00 and 0x7F,
        // while "7 F" fails at character 1.
        if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n') {
            ++i;
            continue;
        }
        int hi = hexDigit(s[i]);
        // An odd digit at the end has no partner, so it gets -1 and fails like a bad digit.
        int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            fail("bad hex at character " + std::to_string(i + 1) + ": expected pairs of hex digits such as \"00 7F\"");
        }
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return bytes;
}

std::vector<std::uint8_t> Node::dottedPath() const {
    const char* expected = "expected \"4.3.5.6.1\"-style text";
    if (!json_->is_string()) fail(expected);
    const std::string s = json_->get<std::string>();
    std::vector<std::uint8_t> path;
    std::size_t i = 0;
    if (s.empty()) fail(expected);
    while (true) {
        std::size_t start = i;
        unsigned value = 0;
        // At most four digits are taken per number, which keeps value at 9999 or less and so free
        // of overflow. A longer run stops at its fifth digit, which then fails the test for a dot.
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 4) {
            value = value * 10 + static_cast<unsigned>(s[i] - '0');
            ++i;
        }
        // Catches an empty component, as in "4..3", and one that does not fit a byte, such as 256.
        if (i == start || value > 255) fail(expected);
        path.push_back(static_cast<std::uint8_t>(value));
        if (i == s.size()) break;
        if (s[i] != '.') fail(expected);
        ++i;
        // A dot must be followed by another number, so "4.3." is rejected here.
        if (i == s.size()) fail(expected);
    }
    return path;
}

std::filesystem::path Node::filePath() const {
    const std::string t = text();
    if (t.empty()) fail("expected a file name");
    if (t.find('\0') != std::string::npos) fail("a file name cannot hold a NUL");
    std::filesystem::path p(t);
    // A relative name is resolved against the profile's base directory, not the process's working
    // directory.
    return p.is_absolute() ? p : origin_->baseDir / p;
}

// The fallback covers an absent key only; a key present with another type, null included, still
// fails.
std::string Node::textOr(const std::string& key, const std::string& fallback) const {
    auto n = get(key);
    return n ? n->text() : fallback;
}

bool Node::booleanOr(const std::string& key, bool fallback) const {
    auto n = get(key);
    return n ? n->boolean() : fallback;
}

std::int64_t Node::integerOr(const std::string& key, std::int64_t fallback) const {
    auto n = get(key);
    return n ? n->integer() : fallback;
}

}  // namespace torvin::profile
