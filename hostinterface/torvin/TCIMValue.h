#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "torvin/Export.h"
#include "torvin/TCIMDateTime.h"

namespace NVeltroTorvin20 {

// The CIM types a property can hold. The constructor that makes a value fixes
// its type; the object manager refuses a value of another type than the
// schema declares for the property. UInt16Array is DMTF's uint16[] (a list of
// value-map codes such as CIM_SoftwareIdentity.Classifications).
enum class ECIMType { Null, String, UInt8, UInt16, UInt64, Boolean, DateTime, UInt32, UInt16Array };

TORVINCORE_API const char* cimTypeName(ECIMType type);

class TORVINCORE_API TCIMValue {
public:
    TCIMValue() = default;
    TCIMValue(const std::string& text);    // NOLINT(google-explicit-constructor)
    TCIMValue(std::string&& text);         // NOLINT(google-explicit-constructor) takes the text over
    TCIMValue(const char* text);           // NOLINT(google-explicit-constructor)
    TCIMValue(unsigned char value);        // NOLINT(google-explicit-constructor)
    TCIMValue(unsigned short value);       // NOLINT(google-explicit-constructor)
    TCIMValue(unsigned long long value);   // NOLINT(google-explicit-constructor)
    TCIMValue(bool value);                 // NOLINT(google-explicit-constructor)
    TCIMValue(const TCIMDateTime& value);  // NOLINT(google-explicit-constructor)
    TCIMValue(unsigned int value);         // NOLINT(google-explicit-constructor)
    explicit TCIMValue(std::vector<std::uint16_t> values);

    ECIMType GetType() const;
    bool IsNull() const { return GetType() == ECIMType::Null; }

    // Text of the value: strings as they are, integers in the given radix
    // (2 to 36), booleans "true"/"false", datetimes in CIM text, arrays their
    // elements in braces as MOF writes them ("{10, 11}"), null "".
    std::string ToString(int radix = 10) const;

    // Integer values give their low 8 bits; any other type throws
    // TTorvinException.
    operator unsigned char() const;  // NOLINT(google-explicit-constructor)
    operator std::string() const;    // NOLINT(google-explicit-constructor)

    // Typed access for the host side; each throws TTorvinException when the
    // value holds another type.
    const std::string& GetString() const;
    unsigned long long GetUnsigned() const;
    bool GetBoolean() const;
    const TCIMDateTime& GetDateTime() const;
    const std::vector<std::uint16_t>& GetUInt16Array() const;

    bool operator==(const TCIMValue& other) const = default;

private:
    std::variant<std::monostate, std::string, std::uint8_t, std::uint16_t, std::uint64_t, bool, TCIMDateTime,
                 std::uint32_t, std::vector<std::uint16_t>>
        value_;
};

}  // namespace NVeltroTorvin20
