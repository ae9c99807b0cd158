/*
 * Turns a read buffer into one structure and its strings, and prints its handle and strings as
 * text. parse() copies the formatted area, then collects the strings behind it into strings_.
 * text() looks one up by the number held in a field byte, counting from 1.
 */
#include "smbios/SmbiosStructure.h"

#include <algorithm>
#include <cstring>

namespace serverinventory {

std::optional<SmbiosStructure> SmbiosStructure::parse(std::span<const std::uint8_t> buffer) {
    const auto area = NVeltroTorvin20::SmbiosFormattedArea::at(buffer);
    if (!area) return std::nullopt;
    SmbiosStructure structure;
    structure.formatted_.assign(buffer.begin(), buffer.begin() + area->length());
    // Strings follow one another, each ended by a NUL; an empty one (a NUL
    // right after the last) ends the set. No strings: two NULs.
    std::size_t at = buffer[1];
    if (at + 1 < buffer.size() && buffer[at] == 0 && buffer[at + 1] == 0) return structure;
    while (at < buffer.size()) {
        const auto* start = buffer.data() + at;
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(start, 0, buffer.size() - at));
        if (nul == nullptr) return std::nullopt;
        if (nul == start) return structure;
        structure.strings_.emplace_back(reinterpret_cast<const char*>(start), static_cast<std::size_t>(nul - start));
        // With strings from byte 24 holding "AB", NUL, "C", NUL, NUL, the position goes 24, 27,
        // 29, and the NUL at 29 ends the set.
        at = static_cast<std::size_t>(nul - buffer.data()) + 1;
    }
    // Reached when the buffer ends before the NUL that closes the set, even if each string read so
    // far was complete.
    return std::nullopt;
}

std::string SmbiosStructure::handleText() const {
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned h = handle();
    return std::string{'0', 'x', kDigits[h >> 12 & 0xF], kDigits[h >> 8 & 0xF], kDigits[h >> 4 & 0xF], kDigits[h & 0xF]};
}

std::string SmbiosStructure::text(std::uint8_t number) const {
    if (number == 0) return "Not Specified";
    if (number > strings_.size()) return "<BAD INDEX>";
    // The masking works on a copy, so strings_ keeps the bytes as stored.
    std::string out = strings_[number - 1];
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F; },
        '.');
    return out;
}

}  // namespace serverinventory
