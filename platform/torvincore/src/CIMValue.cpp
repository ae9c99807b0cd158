/*
 * Holds one CIM value in a variant and converts it for callers. The constructors pick the
 * alternative, GetType derives the CIM type from its index, and the typed getters check that type
 * before they touch the data. A getter asked for another type throws TTorvinException naming both
 * types, while ToString renders whichever type is held.
 */
#include <algorithm>

#include "torvin/TCIMValue.h"
#include "torvin/TTorvinException.h"

namespace NVeltroTorvin20 {

const char* cimTypeName(ECIMType type) {
    switch (type) {
        case ECIMType::Null: return "null";
        case ECIMType::String: return "string";
        case ECIMType::UInt8: return "uint8";
        case ECIMType::UInt16: return "uint16";
        case ECIMType::UInt64: return "uint64";
        case ECIMType::Boolean: return "boolean";
        case ECIMType::DateTime: return "datetime";
        case ECIMType::UInt32: return "uint32";
        case ECIMType::UInt16Array: return "uint16[]";
    }
    return "unknown";
}

// The integer casts below matter: unsigned long long and std::uint64_t can be different types of
// the same width, and GetType depends on the exact alternative picked.
TCIMValue::TCIMValue(const std::string& text) : value_(text) {}
TCIMValue::TCIMValue(std::string&& text) : value_(std::move(text)) {}
// A null pointer becomes an empty string value, so its type is String and not Null.
TCIMValue::TCIMValue(const char* text) : value_(std::string(text == nullptr ? "" : text)) {}
TCIMValue::TCIMValue(unsigned char value) : value_(static_cast<std::uint8_t>(value)) {}
TCIMValue::TCIMValue(unsigned short value) : value_(static_cast<std::uint16_t>(value)) {}
TCIMValue::TCIMValue(unsigned long long value) : value_(static_cast<std::uint64_t>(value)) {}
TCIMValue::TCIMValue(bool value) : value_(value) {}
TCIMValue::TCIMValue(const TCIMDateTime& value) : value_(value) {}
TCIMValue::TCIMValue(unsigned int value) : value_(static_cast<std::uint32_t>(value)) {}
TCIMValue::TCIMValue(std::vector<std::uint16_t> values) : value_(std::move(values)) {}

// The alternatives of value_ have to stand in the order of the ECIMType enumerators; a type
// inserted in one of them alone shifts the types reported after it.
ECIMType TCIMValue::GetType() const { return static_cast<ECIMType>(value_.index()); }

namespace {

// Collects the digits from the lowest up and reverses them at the end: 26 in radix 16 gives 'a',
// then '1', and so "1a". Zero would skip the loop and needs its own return; a radix outside 2 to
// 36 counts as 10.
std::string inRadix(unsigned long long value, int radix) {
    if (radix < 2 || radix > 36) radix = 10;
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        const int digit = static_cast<int>(value % static_cast<unsigned>(radix));
        out += static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<unsigned>(radix);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

[[noreturn]] void wrongType(const char* wanted, ECIMType held) {
    throw TTorvinException(eTorvinInvalidArgument, std::string("value is ") + cimTypeName(held) + ", not " + wanted);
}

}  // namespace

std::string TCIMValue::ToString(int radix) const {
    switch (GetType()) {
        case ECIMType::Null: return "";
        case ECIMType::String: return std::get<std::string>(value_);
        case ECIMType::Boolean: return std::get<bool>(value_) ? "true" : "false";
        case ECIMType::DateTime: return std::get<TCIMDateTime>(value_).ToString();
        case ECIMType::UInt16Array: {
            std::string out = "{";
            for (const std::uint16_t element : std::get<std::vector<std::uint16_t>>(value_)) {
                // The opening brace makes the size 1, so only elements after the first get a
                // separator: "{1, 2}", and "{}" for an empty array.
                if (out.size() > 1) out += ", ";
                out += inRadix(element, radix);
            }
            return out + "}";
        }
        default: return inRadix(GetUnsigned(), radix);
    }
}

// A boolean does not count as an integer and throws like the other types.
unsigned long long TCIMValue::GetUnsigned() const {
    switch (GetType()) {
        case ECIMType::UInt8: return std::get<std::uint8_t>(value_);
        case ECIMType::UInt16: return std::get<std::uint16_t>(value_);
        case ECIMType::UInt64: return std::get<std::uint64_t>(value_);
        case ECIMType::UInt32: return std::get<std::uint32_t>(value_);
        default: wrongType("an integer", GetType());
    }
}

// Keeps the low eight bits of a wider integer, so 300 becomes 44.
TCIMValue::operator unsigned char() const { return static_cast<unsigned char>(GetUnsigned() & 0xFFu); }

TCIMValue::operator std::string() const { return ToString(10); }

const std::string& TCIMValue::GetString() const {
    if (GetType() != ECIMType::String) wrongType("string", GetType());
    return std::get<std::string>(value_);
}

bool TCIMValue::GetBoolean() const {
    if (GetType() != ECIMType::Boolean) wrongType("boolean", GetType());
    return std::get<bool>(value_);
}

const std::vector<std::uint16_t>& TCIMValue::GetUInt16Array() const {
    if (GetType() != ECIMType::UInt16Array) wrongType("uint16[]", GetType());
    return std::get<std::vector<std::uint16_t>>(value_);
}

const TCIMDateTime& TCIMValue::GetDateTime() const {
    if (GetType() != ECIMType::DateTime) wrongType("datetime", GetType());
    return std::get<TCIMDateTime>(value_);
}

}  // namespace NVeltroTorvin20
