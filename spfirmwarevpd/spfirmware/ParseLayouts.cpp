#include <algorithm>
#include <string_view>

#include "plugin/SPFirmwareVpd.h"
#include "spfirmware/DecimalNumber.h"

namespace spfirmwarevpd {
namespace {

// A dot-command path is sent with its length; no command of the SP has more
// elements than fit that length's byte, and a larger count would only make
// the parser allocate what a garbled entry asks for.
constexpr int kMaxPathElements = 255;

// The tokens of one entry, as views into it: each is closed by "|"; text
// after the last "|" is not a token. The caller's vector is reused from entry
// to entry.
void splitTokens(std::string_view entry, std::vector<std::string_view>& tokens) {
    tokens.clear();
    for (std::size_t bar = entry.find('|'); bar != std::string_view::npos; bar = entry.find('|')) {
        tokens.push_back(entry.substr(0, bar));
        entry.remove_prefix(bar + 1);
    }
}

using Tokens = std::vector<std::string_view>;

// A field entry's first token, the text before the first "|", is its kind.
bool isFieldEntry(std::string_view entry) {
    return entry.size() >= 2 && entry[1] == '|' && (entry[0] == 'a' || entry[0] == 'b' || entry[0] == 'r');
}

// A missing token reads as the empty text, so a missing number reads as 0.
std::string_view tokenAt(const Tokens& tokens, std::size_t index) {
    return index < tokens.size() ? tokens[index] : std::string_view();
}

int numberAt(const Tokens& tokens, std::size_t index) { return readDecimal(std::string(tokenAt(tokens, index))); }

DotCommandLayout readHead(const Tokens& tokens) {
    DotCommandLayout layout;
    const int count = std::clamp(numberAt(tokens, 1), 0, kMaxPathElements);
    layout.path.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        layout.path.push_back(static_cast<std::uint8_t>(numberAt(tokens, 2 + static_cast<std::size_t>(i))));
    layout.className = tokenAt(tokens, 2 + static_cast<std::size_t>(count));
    return layout;
}

FieldDescriptor readField(const Tokens& tokens) {
    return FieldDescriptor{tokens[0][0], numberAt(tokens, 1), std::string(tokenAt(tokens, 2))};
}

}  // namespace

std::vector<DotCommandLayout> SPFirmwareVpd::parseLayouts(const std::vector<std::string>& entries) {
    std::vector<DotCommandLayout> layouts;
    Tokens tokens;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        splitTokens(*entry, tokens);
        // The first entry is a head whatever it holds.
        if (layouts.empty() || !isFieldEntry(*entry)) {
            layouts.push_back(readHead(tokens));
            // The reading runs for every SP query: its fields are counted
            // first, so that their list is allocated once.
            layouts.back().fields.reserve(static_cast<std::size_t>(
                std::find_if_not(entry + 1, entries.end(), [](const std::string& e) { return isFieldEntry(e); }) -
                (entry + 1)));
        } else {
            layouts.back().fields.push_back(readField(tokens));
        }
    }
    return layouts;
}

}  // namespace spfirmwarevpd
