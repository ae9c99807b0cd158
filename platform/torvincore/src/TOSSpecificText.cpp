#include <algorithm>
#include <cstring>

#include "torvin/TOSSpecific.h"

namespace NVeltroTorvin20 {

namespace {

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isPrintable(char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F; }

}  // namespace

// The strings of a set follow one another, each ended by a NUL; an empty
// string (a second NUL) ends the set. A string counts only when its NUL lies
// inside the `size` bytes, so nothing past them is ever read.
bool TOSSpecific::getBIDString(const unsigned char* strings, char* out, int size, int index, int outSize) {
    if (strings == nullptr || out == nullptr || size <= 0 || outSize <= 0 || index < 1) return false;
    const unsigned char* at = strings;
    const unsigned char* const end = strings + size;
    for (int number = 1; at < end && *at != 0; ++number) {
        const auto* nul = static_cast<const unsigned char*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
        if (nul == nullptr) return false;
        if (number == index) {
            const std::size_t length =
                std::min(static_cast<std::size_t>(nul - at), static_cast<std::size_t>(outSize - 1));
            std::memcpy(out, at, length);
            out[length] = '\0';
            return true;
        }
        at = nul + 1;
    }
    return false;
}

// Firmware publishes versions wrapped in decoration: "-[D6E150AUS-1.05]-",
// "Veltro Preboot Diagnostics (DSA) 1.00.55 -[A3YT55AUS-1.00.55]-",
// "3.00      ". The rules, in order:
//  1. bytes that are not printable ASCII are dropped;
//  2. when the text holds a "[", only what follows it is kept, up to the next
//     "]" (or the end, for a text cut short): the bracket holds the build and
//     version, the text before it only describes them;
//  3. leading and trailing characters that are neither letters nor digits are
//     stripped; interior ones are kept. A trailing ")" that closes a "(" of
//     the kept text stays, so "N22ET52W (1.29 )" keeps its parentheses.
// Returns false when nothing is left.
bool TOSSpecific::removeNonAlpaNumeric(std::string& text) {
    std::erase_if(text, [](char c) { return !isPrintable(c); });

    const std::size_t open = text.find('[');
    if (open != std::string::npos) {
        // Cut in place: the text is cleaned for every string a table holds.
        const std::size_t close = text.find(']', open + 1);
        if (close != std::string::npos) text.erase(close);
        text.erase(0, open + 1);
    }

    const auto first = std::find_if(text.begin(), text.end(), isLetterOrDigit);
    auto last = std::find_if(text.rbegin(), std::make_reverse_iterator(first), isLetterOrDigit).base();
    long unclosed = std::count(first, last, '(') - std::count(first, last, ')');
    for (auto c = last; c != text.end() && unclosed > 0; ++c) {
        if (*c == ')') {
            last = c + 1;
            --unclosed;
        }
    }
    const auto kept = first - text.begin();
    text.erase(last, text.end());
    text.erase(0, static_cast<std::size_t>(kept));
    return !text.empty();
}

// A cleaned version text is "build-version" ("D6E150AUS-1.05"): it splits at
// its last "-" when a digit follows that "-". Any other text is a version on
// its own ("2.22.1", "A05", "D3032-A1x", where the "-" belongs to a part
// name) and the build is empty. Returns true when the text was split.
bool TOSSpecific::breakApartVersion(std::string& version, std::string& build) {
    const std::size_t dash = version.rfind('-');
    if (dash == std::string::npos || dash + 1 >= version.size() || !isDigit(version[dash + 1])) {
        build.clear();
        return false;
    }
    build.assign(version, 0, dash);
    version.erase(0, dash + 1);
    return true;
}

}  // namespace NVeltroTorvin20
