#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace serverinventory {

// One SMBIOS structure as the library copied it: the formatted area (type,
// length, handle, fields) and its string set. Every field a reader takes is
// gated on the length byte, so a structure too short for a field gives no
// value for it rather than the bytes that follow.
class SmbiosStructure {
public:
    // The structure at the start of a read buffer: its formatted area and the
    // strings up to the double NUL that ends the set. nullopt when the buffer
    // holds no structure (fewer than 4 bytes, a length byte below 4, a
    // formatted area or string set that runs past the buffer).
    static std::optional<SmbiosStructure> parse(std::span<const std::uint8_t> buffer);

    std::uint8_t type() const { return formatted_[0]; }
    std::uint8_t length() const { return formatted_[1]; }
    std::uint16_t handle() const { return static_cast<std::uint16_t>(formatted_[2] | formatted_[3] << 8); }
    // The handle as dmidecode prints it: "0x002A".
    std::string handleText() const;

    // Whether the formatted area reaches `end` (one past the last byte a
    // field group needs), as dmidecode decides which groups to print.
    bool holds(std::size_t end) const { return length() >= end; }

    // Little-endian fields inside the formatted area; the caller has checked
    // holds(offset + width).
    std::uint8_t byteAt(std::size_t offset) const { return formatted_.at(offset); }
    std::uint16_t wordAt(std::size_t offset) const;
    std::uint32_t dwordAt(std::size_t offset) const;
    std::uint64_t qwordAt(std::size_t offset) const;
    std::span<const std::uint8_t> bytesAt(std::size_t offset, std::size_t count) const;

    // String number `number` of the set as dmidecode prints it: 0 is "Not
    // Specified", a number past the last string "<BAD INDEX>", and every byte
    // below 20h or from 7Fh on is printed as '.'. Blanks are kept.
    std::string text(std::uint8_t number) const;
    // The string whose number is the byte at `offset` (checked by the caller).
    std::string textAt(std::size_t offset) const { return text(byteAt(offset)); }

private:
    std::vector<std::uint8_t> formatted_;
    std::vector<std::string> strings_;  // as stored, numbered from 1
};

}  // namespace serverinventory
