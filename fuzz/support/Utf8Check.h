#pragma once
#include <string>

#include "text/EscapedText.h"

namespace spfw::fuzz {

// Whether a text is valid UTF-8 as torvin's escaping decodes it: a judge of
// its own beside the replacement that validUtf8 makes through the JSON
// library, so that the two must agree.
inline bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = torvin::cli::utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace spfw::fuzz
