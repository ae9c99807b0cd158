/*
 * Compares a JSON document with the expected property names and values while the parser reads it.
 * Each key sets what the next text is held to, and two counters track how far the names and the
 * values have been matched, independently of each other. A wrong or surplus text aborts at once; a
 * shortage shows only after parsing, through allRead.
 */
#include "JsonPropertyTexts.h"

#include <nlohmann/json.hpp>

#include "FuzzHost.h"

namespace spfw::fuzz {

namespace {

class PropertyTexts final : public nlohmann::json_sax<nlohmann::json> {
public:
    PropertyTexts(std::span<const std::string_view> names, std::span<const std::string> values)
        : names_(names), values_(values) {}
    bool allRead() const { return namesRead_ == names_.size() && valuesRead_ == values_.size(); }

    bool key(string_t& name) override {
        // The state lasts until the next key, so all texts of an array count: "value": ["a", "b"]
        // uses up two expected values.
        member_ = name == "name" ? Member::Name : name == "value" ? Member::Value : Member::Other;
        return true;
    }
    bool string(string_t& text) override {
        if (member_ == Member::Name) {
            // The bound is tested first, so a surplus name fails without indexing past the end.
            // The counter then moves on: with two names expected, the third finds 2 < 2 false.
            expect(namesRead_ < names_.size() && text == names_[namesRead_++],
                   "a property reads back renamed from JSON");
        } else if (member_ == Member::Value) {
            expect(valuesRead_ < values_.size() && text == values_[valuesRead_++], "a JSON text reads back changed");
        }
        return true;
    }
    bool null() override { return other(); }
    bool boolean(bool) override { return other(); }
    bool number_integer(number_integer_t) override { return other(); }
    bool number_unsigned(number_unsigned_t) override { return other(); }
    bool number_float(number_float_t, const string_t&) override { return other(); }
    bool binary(binary_t&) override { return other(); }
    bool start_object(std::size_t) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        fail("the JSON output does not parse");
    }

private:
    enum class Member { Other, Name, Value };
    // A name or a value that is no text is wrong where texts were written.
    bool other() {
        // Numbers, booleans and nulls pass under other keys only.
        expect(member_ == Member::Other, "a property's name or value reads back as no text from JSON");
        return true;
    }

    std::span<const std::string_view> names_;
    std::span<const std::string> values_;
    std::size_t namesRead_ = 0;
    std::size_t valuesRead_ = 0;
    Member member_ = Member::Other;
};

}  // namespace

void expectJsonPropertyTexts(std::string_view document, std::span<const std::string_view> names,
                             std::span<const std::string> values) {
    PropertyTexts texts(names, values);
    // The result needs no check: the callbacks return true or abort, and a syntax error ends in
    // parse_error.
    nlohmann::json::sax_parse(document, &texts);
    expect(texts.allRead(), "JSON output reads back fewer properties");
}

}  // namespace spfw::fuzz
