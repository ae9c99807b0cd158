#include "StrictJson.h"

#include <set>
#include <vector>

#include "profile/ProfileReader.h"

namespace torvin::profile {

namespace {

using nlohmann::json;

// Where the parser is: one frame per open object or array.
struct Frame {
    bool object = false;
    std::set<std::string> keys;
    std::string key;        // an object's latest key
    std::size_t count = 0;  // an array's elements begun so far
};

std::string pathOf(const std::vector<Frame>& frames, std::size_t depth) {
    std::string path;
    for (std::size_t i = 0; i < depth; ++i) {
        path += "/" + (frames[i].object ? frames[i].key : std::to_string(frames[i].count - 1));
    }
    return path;
}

}  // namespace

json parseStrictJson(const std::string& text, const std::string& name) {
    // The parser takes a NUL for the end of the input.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        throw ProfileError(name + ": not valid JSON: a NUL byte at byte " + std::to_string(nul));
    }
    std::vector<Frame> frames;
    const json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
        const bool inArray = !frames.empty() && !frames.back().object;
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (inArray) ++frames.back().count;
                frames.push_back(Frame{event == json::parse_event_t::object_start, {}, {}, 0});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end: frames.pop_back(); break;
            case json::parse_event_t::key: {
                const std::string key = parsed.get<std::string>();
                if (!frames.back().keys.insert(key).second) {
                    frames.back().key = key;
                    throw ProfileError(name + ": " + pathOf(frames, frames.size()) + ": key \"" + key +
                                       "\" given twice in one object");
                }
                frames.back().key = key;
                break;
            }
            case json::parse_event_t::value:
                if (inArray) ++frames.back().count;
                break;
        }
        return true;
    };
    try {
        return json::parse(text, check);
    } catch (const json::exception& e) {
        // A number beyond the range of a double comes as out_of_range, not parse_error.
        throw ProfileError(name + ": not valid JSON: " + e.what());
    }
}

}  // namespace torvin::profile
