#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvin::profile {

// A fault in a profile. The message names the file and the JSON path:
// "profiles/x.json: /sp/nodes/1/dot/3/path: expected ...".
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a profile's values come from: the file messages name and the
// folder its relative paths are read against.
struct ProfileOrigin {
    std::string file;
    std::filesystem::path baseDir;
};

// One value of a profile, with the path that leads to it, so that every
// check can name where it failed. It refers to its origin, which outlives it.
class Node {
public:
    Node(const nlohmann::json& json, const ProfileOrigin& origin, std::string pointer = "");

    const nlohmann::json& json() const { return *json_; }
    const std::string& pointer() const { return pointer_; }
    const ProfileOrigin& origin() const { return *origin_; }

    [[noreturn]] void fail(const std::string& what) const;

    // Object checks: the value is an object and holds no key outside `allowed`.
    void expectObject(std::initializer_list<const char*> allowed) const;
    Node at(const std::string& key) const;  // a required key
    std::optional<Node> get(const std::string& key) const;
    bool has(const std::string& key) const;

    // Array access; the value must be an array.
    void expectArray() const;
    std::size_t size() const;
    Node item(std::size_t index) const;

    std::string text() const;
    bool boolean() const;
    std::int64_t integer() const;
    std::int64_t integerIn(std::int64_t low, std::int64_t high) const;
    double number() const;
    // Pairs of hex digits, blanks allowed between pairs ("00 00 7F 00").
    std::vector<std::uint8_t> hex() const;
    // Dotted numbers ("4.3.5.6.1"), each element 0 to 255.
    std::vector<std::uint8_t> dottedPath() const;
    // A file path, relative to the profile's folder.
    std::filesystem::path filePath() const;

    bool isString() const { return json_->is_string(); }
    bool isObject() const { return json_->is_object(); }
    bool isNumber() const { return json_->is_number(); }

    // Value helpers with the key's default when absent.
    std::string textOr(const std::string& key, const std::string& fallback) const;
    bool booleanOr(const std::string& key, bool fallback) const;
    std::int64_t integerOr(const std::string& key, std::int64_t fallback) const;

private:
    Node child(const nlohmann::json& json, const std::string& step) const;

    const nlohmann::json* json_;
    const ProfileOrigin* origin_;
    std::string pointer_;
};

}  // namespace torvin::profile
