#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace torvin::cli {

// Texts from SMBIOS, the SP and sysfs are bytes that need not be UTF-8. Every
// sequence that is not valid UTF-8 becomes U+FFFD, the same replacement the
// JSON output makes, so that every output format shows the same text.
std::string validUtf8(const std::string& bytes);
// U+FFFD, what stands for each broken part.
inline constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// Characters of a valid UTF-8 text (continuation bytes count as nothing).
std::size_t characterCount(std::string_view text);

// The first `count` characters of a valid UTF-8 text, and the bytes they take.
std::string firstCharacters(const std::string& text, std::size_t count);
std::size_t firstCharactersSize(std::string_view text, std::size_t count);

}  // namespace torvin::cli
