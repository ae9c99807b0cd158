#include "smbios/SmbiosStructure.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace serverinventory {

namespace {
constexpr std::size_t kHeaderSize = 4;
}  // namespace

std::optional<SmbiosStructure> SmbiosStructure::parse(std::span<const std::uint8_t> buffer) {
    if (buffer.size() < kHeaderSize || buffer[1] < kHeaderSize || buffer[1] > buffer.size()) return std::nullopt;
    SmbiosStructure structure;
    structure.formatted_.assign(buffer.begin(), buffer.begin() + buffer[1]);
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
        at = static_cast<std::size_t>(nul - buffer.data()) + 1;
    }
    return std::nullopt;
}

std::string SmbiosStructure::handleText() const {
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned h = handle();
    return std::string{'0', 'x', kDigits[h >> 12 & 0xF], kDigits[h >> 8 & 0xF], kDigits[h >> 4 & 0xF], kDigits[h & 0xF]};
}

std::uint16_t SmbiosStructure::wordAt(std::size_t offset) const {
    return static_cast<std::uint16_t>(byteAt(offset) | byteAt(offset + 1) << 8);
}

std::uint32_t SmbiosStructure::dwordAt(std::size_t offset) const {
    return static_cast<std::uint32_t>(wordAt(offset)) | static_cast<std::uint32_t>(wordAt(offset + 2)) << 16;
}

std::uint64_t SmbiosStructure::qwordAt(std::size_t offset) const {
    return static_cast<std::uint64_t>(dwordAt(offset)) | static_cast<std::uint64_t>(dwordAt(offset + 4)) << 32;
}

std::span<const std::uint8_t> SmbiosStructure::bytesAt(std::size_t offset, std::size_t count) const {
    if (offset > formatted_.size() || count > formatted_.size() - offset) throw std::out_of_range("SMBIOS field");
    return std::span<const std::uint8_t>(formatted_).subspan(offset, count);
}

std::string SmbiosStructure::text(std::uint8_t number) const {
    if (number == 0) return "Not Specified";
    if (number > strings_.size()) return "<BAD INDEX>";
    std::string out = strings_[number - 1];
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F; },
        '.');
    return out;
}

}  // namespace serverinventory
