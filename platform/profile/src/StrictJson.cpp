#include "profile/StrictJson.h"

#include "profile/ProfileReader.h"

namespace torvin::profile {

namespace {

using nlohmann::json;

std::string pathText(const std::vector<PathStep>& path, JsonPathStyle style) {
    std::string text = style == JsonPathStyle::Dotted ? "$" : "";
    // Appended piece by piece: GCC 12 at -O3 takes "." + key for an
    // overlapping copy (-Wrestrict) and the release build treats it as an error.
    for (const PathStep& step : path) {
        const bool pointer = style == JsonPathStyle::Pointer;
        if (step.object) {
            text += pointer ? '/' : '.';
            text += step.key;
        } else {
            text += pointer ? "/" : "[";
            text += std::to_string(step.index);
            if (!pointer) text += ']';
        }
    }
    return text;
}

// Builds the document as the parser reports it, checking as it goes.
class StrictBuilder {
public:
    StrictBuilder(const std::string& name, const ElementTaker& take, JsonPathStyle style)
        : name_(name), take_(take), style_(style) {}

    json& document() { return root_; }

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(json::number_integer_t value) { return scalar(value); }
    bool number_unsigned(json::number_unsigned_t value) { return scalar(value); }
    bool number_float(json::number_float_t value, const std::string&) { return scalar(value); }
    bool string(std::string& value) { return scalar(std::move(value)); }
    bool binary(json::binary_t&) { return true; }  // JSON text holds none

    bool start_object(std::size_t) { return open(json::object(), true); }
    bool start_array(std::size_t) { return open(json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& key) {
        // The object holds every key before this one: each went in with its value.
        if (open_.back()->contains(key)) {
            path_.back().key = key;
            throw ProfileError(name_ + ": " + pathText(path_, style_) + ": key \"" + key +
                               "\" given twice in one object");
        }
        path_.back().key = std::move(key);
        return true;
    }

    // A number beyond the range of a double comes as out_of_range, not parse_error.
    [[noreturn]] bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw ProfileError(name_ + ": not valid JSON: " + e.what());
    }

private:
    // Where a new value goes: the top, the next element of an array, or the
    // latest key of an object.
    json& slot() {
        if (open_.empty()) return root_;
        json& parent = *open_.back();
        if (parent.is_array()) {
            ++path_.back().index;
            parent.push_back(nullptr);
            return parent.back();
        }
        return parent[path_.back().key];
    }

    bool scalar(json value) {
        json& target = slot();
        target = std::move(value);
        offer(target);
        return true;
    }

    bool open(json empty, bool object) {
        json& target = slot();
        target = std::move(empty);
        open_.push_back(&target);
        // An array's index is counted up before each element.
        path_.push_back(PathStep{object, {}, object ? 0 : static_cast<std::size_t>(-1)});
        return true;
    }

    bool close() {
        json& done = *open_.back();
        open_.pop_back();
        path_.pop_back();
        offer(done);
        return true;
    }

    // A whole element of an array goes to the taker, which may keep it.
    void offer(json& value) {
        if (open_.empty() || !open_.back()->is_array()) return;
        if (take_(path_, value)) value = nullptr;
    }

    const std::string& name_;
    const ElementTaker& take_;
    JsonPathStyle style_;
    json root_;
    std::vector<json*> open_;     // the containers open, outermost first
    std::vector<PathStep> path_;  // for each open container, the step to its current value
};

}  // namespace

ProfileError nulByteFault(const std::string& name, std::size_t offset) {
    return ProfileError(name + ": not valid JSON: a NUL byte at byte " + std::to_string(offset));
}

json parseStrictJson(const std::string& text, const std::string& name, const ElementTaker& take, JsonPathStyle style) {
    if (const auto nul = text.find('\0'); nul != std::string::npos) throw nulByteFault(name, nul);
    StrictBuilder builder(name, take, style);
    json::sax_parse(text, &builder);
    return std::move(builder.document());
}

json parseStrictJson(std::istream& text, const std::string& name, const ElementTaker& take) {
    StrictBuilder builder(name, take, JsonPathStyle::Pointer);
    json::sax_parse(text, &builder);
    return std::move(builder.document());
}

}  // namespace torvin::profile
