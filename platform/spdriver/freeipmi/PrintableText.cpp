/*
 * Drops unprintable bytes before trimming, so blanks that stood inside NUL padding go too; text of
 * blanks alone becomes empty.
 */
#include "PrintableText.h"

namespace torvin::spdriver {

std::string printableText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c >= 0x20 && c <= 0x7E) text += c;
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace torvin::spdriver
