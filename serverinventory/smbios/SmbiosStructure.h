#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "smbios/FormattedArea.h"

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
    bool holds(std::size_t end) const { return area().holds(end); }

    // Little-endian fields inside the formatted area; the caller has checked
    // holds(offset + width). A field past the area throws std::out_of_range.
    std::uint8_t byteAt(std::size_t offset) const { return present(area().byteAt(offset)); }
    std::uint16_t wordAt(std::size_t offset) const { return present(area().wordAt(offset)); }
    std::uint32_t dwordAt(std::size_t offset) const { return present(area().dwordAt(offset)); }
    std::uint64_t qwordAt(std::size_t offset) const { return present(area().qwordAt(offset)); }
    std::span<const std::uint8_t> bytesAt(std::size_t offset, std::size_t count) const {
        return present(area().bytesAt(offset, count));
    }

    // String number `number` of the set as dmidecode prints it: 0 is "Not
    // Specified", a number past the last string "<BAD INDEX>", and every byte
    // below 20h or from 7Fh on is printed as '.'. Blanks are kept.
    std::string text(std::uint8_t number) const;
    // The string whose number is the byte at `offset` (checked by the caller).
    std::string textAt(std::size_t offset) const { return text(byteAt(offset)); }

private:
    // The gated reads of the formatted area, which parse() has checked.
    NVeltroTorvin20::SmbiosFormattedArea area() const { return *NVeltroTorvin20::SmbiosFormattedArea::at(formatted_); }
    template <class Field>
    static Field present(std::optional<Field> field) {
        if (!field) throw std::out_of_range("SMBIOS field");
        return *field;
    }

    std::vector<std::uint8_t> formatted_;
    std::vector<std::string> strings_;  // as stored, numbered from 1
};

}  // namespace serverinventory
