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

// The tokens of one entry: each is closed by "|"; text after the last "|" is
// not a token.
std::vector<std::string> splitTokens(std::string_view entry) {
    std::vector<std::string> tokens;
    for (std::size_t bar = entry.find('|'); bar != std::string_view::npos; bar = entry.find('|')) {
        tokens.emplace_back(entry.substr(0, bar));
        entry.remove_prefix(bar + 1);
    }
    return tokens;
}

bool isFieldKind(const std::vector<std::string>& tokens) {
    return !tokens.empty() && (tokens[0] == "a" || tokens[0] == "b" || tokens[0] == "r");
}

// A missing token reads as the empty text, so a missing number reads as 0.
const std::string& tokenAt(const std::vector<std::string>& tokens, std::size_t index) {
    static const std::string kMissing;
    return index < tokens.size() ? tokens[index] : kMissing;
}

DotCommandLayout readHead(const std::vector<std::string>& tokens) {
    DotCommandLayout layout;
    const int count = std::clamp(readDecimal(tokenAt(tokens, 1)), 0, kMaxPathElements);
    for (int i = 0; i < count; ++i)
        layout.path.push_back(static_cast<std::uint8_t>(readDecimal(tokenAt(tokens, 2 + i))));
    layout.className = tokenAt(tokens, 2 + static_cast<std::size_t>(count));
    return layout;
}

FieldDescriptor readField(const std::vector<std::string>& tokens) {
    return FieldDescriptor{tokens[0][0], readDecimal(tokenAt(tokens, 1)), tokenAt(tokens, 2)};
}

}  // namespace

std::vector<DotCommandLayout> SPFirmwareVpd::parseLayouts(const std::vector<std::string>& entries) {
    std::vector<DotCommandLayout> layouts;
    for (const std::string& entry : entries) {
        const std::vector<std::string> tokens = splitTokens(entry);
        // The first entry is a head whatever it holds.
        if (layouts.empty() || !isFieldKind(tokens))
            layouts.push_back(readHead(tokens));
        else
            layouts.back().fields.push_back(readField(tokens));
    }
    return layouts;
}

}  // namespace spfirmwarevpd
