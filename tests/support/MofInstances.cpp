/*
 * Reads a text of MOF instance declarations into MofInstance records, checking each against a
 * Schema. The parser looks one token ahead through token_: parseInstance finds the class
 * declaration, and parseValue converts each value by the type declared for its property, not by
 * how the value is written. The integer types and the array elements share one range-checked
 * reader. A mismatch goes to lexer_.fail with a line number, and the code counts on that call not
 * returning.
 */
#include "MofInstances.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "torvincore/MofTokenReader.h"

namespace spfw::test {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;
using torvin::core::ClassDecl;
using torvin::core::MofToken;
using torvin::core::MofTokenReader;
using torvin::core::sameMofWord;
using torvin::core::PropertyDecl;
using torvin::core::Schema;

namespace {

class InstanceParser : MofTokenReader {
public:
    InstanceParser(std::string_view text, const std::string& source, const Schema& schema)
        : MofTokenReader(text, source), schema_(schema) {}

    std::vector<MofInstance> parseAll() {
        std::vector<MofInstance> out;
        while (token_.kind != MofToken::Kind::End) out.push_back(parseInstance());
        return out;
    }

private:
    MofInstance parseInstance() {
        MofInstance instance;
        instance.line = token_.line;
        expectKeyword("instance");
        expectKeyword("of");
        // Kept before identifier moves on, so an unknown class is reported at its own line even
        // when the next token stands on a later one.
        const int classLine = token_.line;
        instance.className = identifier("a class name");
        const ClassDecl* decl = schema_.find(instance.className);
        if (decl == nullptr) lexer_.fail(classLine, "class " + instance.className + " is not declared");
        instance.properties.reserve(decl->properties.size());
        expectPunct("{");
        while (!isPunct("}")) {
            const int line = token_.line;
            std::string name = identifier("a property name");
            const PropertyDecl* property = decl->findProperty(name);
            if (property == nullptr) lexer_.fail(line, "class " + decl->name + " has no property " + name);
            // A linear search over the properties read so far; it runs before the value is parsed,
            // so a repeated name is reported at the name.
            const bool given = std::any_of(instance.properties.begin(), instance.properties.end(),
                                           [&name](const auto& p) { return p.first == name; });
            if (given) lexer_.fail(line, "property " + name + " is given twice");
            expectPunct("=");
            TCIMValue value = parseValue(*property);
            expectPunct(";");
            instance.properties.emplace_back(std::move(name), std::move(value));
        }
        // Steps over the closing brace; the semicolon after it is required too.
        advance();
        expectPunct(";");
        return instance;
    }

    // Takes the value's first token out of token_ and advances at once, so each case works on its
    // own copy while token_ already stands on what follows. A case that breaks out of the switch
    // ends in the common failure message below.
    TCIMValue parseValue(const PropertyDecl& property) {
        MofToken token = std::move(token_);
        advance();
        // Tested before the type, so null is accepted for every property. The property is still
        // listed in the instance, with an empty TCIMValue, unlike one that is left out.
        if (token.kind == MofToken::Kind::Identifier && sameMofWord(token.text, "null")) return TCIMValue();
        switch (property.type) {
            case ECIMType::String:
                // The text is moved out only on the path that returns; the failure message below
                // still needs it otherwise.
                if (token.kind == MofToken::Kind::String) return TCIMValue(std::move(token.text));
                break;
            case ECIMType::DateTime:
                if (token.kind == MofToken::Kind::String) {
                    if (!TCIMDateTime::isValidText(token.text)) {
                        lexer_.fail(token.line, property.name + ": \"" + token.text + "\" is not a CIM datetime");
                    }
                    return TCIMValue(TCIMDateTime(token.text));
                }
                break;
            case ECIMType::Boolean:
                if (token.kind == MofToken::Kind::Identifier && sameMofWord(token.text, "true")) return TCIMValue(true);
                if (token.kind == MofToken::Kind::Identifier && sameMofWord(token.text, "false"))
                    return TCIMValue(false);
                break;
            // The limit handed to integer is the largest value of the target type, so the cast
            // cannot lose bits.
            case ECIMType::UInt8: return TCIMValue(static_cast<unsigned char>(integer(token, property, 0xFF)));
            case ECIMType::UInt16: return TCIMValue(static_cast<unsigned short>(integer(token, property, 0xFFFF)));
            case ECIMType::UInt32: return TCIMValue(static_cast<unsigned int>(integer(token, property, 0xFFFFFFFF)));
            case ECIMType::UInt16Array:
                if (token.kind == MofToken::Kind::Punct && token.text == "{") return TCIMValue(uint16Elements(property));
                break;
            case ECIMType::UInt64:
                return TCIMValue(static_cast<unsigned long long>(
                    integer(token, property, std::numeric_limits<unsigned long long>::max())));
            case ECIMType::Null: break;
        }
        lexer_.fail(token.line, property.name + ": expected a " + NVeltroTorvin20::cimTypeName(property.type) +
                                    " value, found '" + token.text + "'");
    }

    // The elements of "{1, 2}" after its brace; "{}" is an empty array.
    std::vector<std::uint16_t> uint16Elements(const PropertyDecl& property) {
        std::vector<std::uint16_t> elements;
        while (!isPunct("}")) {
            // A comma is demanded before every element but the first. In "{1,}" the closing brace
            // is then read as an element, and integer refuses it.
            if (!elements.empty()) expectPunct(",");
            const MofToken token = std::move(token_);
            advance();
            elements.push_back(static_cast<std::uint16_t>(integer(token, property, 0xFFFF)));
        }
        advance();
        return elements;
    }

    // Converts digit by digit, so that a value beyond max is caught before it can wrap.
    unsigned long long integer(const MofToken& token, const PropertyDecl& property, unsigned long long max) const {
        std::string digits = token.text;
        int base = 10;
        // A bare "0x" has no digits after the prefix; it stays decimal and fails the digit test at
        // the x.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits = digits.substr(2);
            base = 16;
        }
        const auto isDigit = [base](char c) {
            return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                              : std::isdigit(static_cast<unsigned char>(c)) != 0;
        };
        // Every character is checked, so a sign or a decimal point is refused here: "-1" and "1.5"
        // are not unsigned integers.
        if (token.kind != MofToken::Kind::Number || digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), isDigit)) {
            lexer_.fail(token.line, property.name + ": expected an unsigned integer, found '" + token.text + "'");
        }
        unsigned long long value = 0;
        for (const char c : digits) {
            // Hex letters count on from 10 in either case, so 'a' and 'A' both give 10.
            const unsigned digit = static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                             ? c - '0'
                                                             : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
            // The limit is rearranged so that nothing overflows, even with the largest 64-bit max.
            // With max 255, "256" reaches value 25 and digit 6: (255 - 6) / 10 is 24, so it fails,
            // while "255" gives 25 and passes. max - digit stays positive, as a digit is at most
            // 15 and the smallest max passed is 255.
            if (value > (max - digit) / static_cast<unsigned>(base)) {
                lexer_.fail(token.line, property.name + ": " + token.text + " is beyond the range of " +
                                            NVeltroTorvin20::cimTypeName(property.type));
            }
            value = value * static_cast<unsigned>(base) + digit;
        }
        return value;
    }

    // Held by reference, so the schema must outlive the parser.
    const Schema& schema_;
};

}  // namespace

std::vector<MofInstance> readMofInstances(std::string_view text, const std::string& source, const Schema& schema) {
    // The parser lives only for this call, and the instances are returned by value.
    return InstanceParser(text, source, schema).parseAll();
}

}  // namespace spfw::test
