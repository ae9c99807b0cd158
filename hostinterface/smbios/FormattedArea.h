#pragma once
// Reading the fields of an SMBIOS structure's formatted area. Header only: it
// is no part of the SMBIOS library's interface, but every reader of a
// structure the library hands out needs the same gates.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace NVeltroTorvin20 {

// The formatted area of one structure: type, length byte, handle, then the
// fields its type defines. A field is read only where the length byte says
// the area holds it: a structure too short for a field gives no value, never
// the string-set bytes that follow the area or a 0 that would look read.
class SmbiosFormattedArea {
public:
    static constexpr std::size_t kHeaderSize = 4;

    // The area at the start of a structure buffer. nullopt when the buffer is
    // shorter than the 4-byte header, or the length byte is below 4 or runs
    // past the buffer.
    static std::optional<SmbiosFormattedArea> at(std::span<const std::uint8_t> buffer) {
        if (buffer.size() < kHeaderSize || buffer[1] < kHeaderSize || buffer[1] > buffer.size()) return std::nullopt;
        return SmbiosFormattedArea(buffer.first(buffer[1]));
    }

    std::uint8_t type() const { return bytes_[0]; }
    std::uint8_t length() const { return bytes_[1]; }

    // Whether the area reaches `end`, one past the last byte a field or a
    // group of fields needs.
    bool holds(std::size_t end) const { return end <= bytes_.size(); }

    // Little-endian fields at `offset`, present when the area holds all of
    // their bytes.
    std::optional<std::uint8_t> byteAt(std::size_t offset) const { return field<std::uint8_t>(offset); }
    std::optional<std::uint16_t> wordAt(std::size_t offset) const { return field<std::uint16_t>(offset); }
    std::optional<std::uint32_t> dwordAt(std::size_t offset) const { return field<std::uint32_t>(offset); }
    std::optional<std::uint64_t> qwordAt(std::size_t offset) const { return field<std::uint64_t>(offset); }
    std::optional<std::span<const std::uint8_t>> bytesAt(std::size_t offset, std::size_t count) const {
        if (offset > bytes_.size() || count > bytes_.size() - offset) return std::nullopt;
        return bytes_.subspan(offset, count);
    }

private:
    explicit SmbiosFormattedArea(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    template <class Unsigned>
    std::optional<Unsigned> field(std::size_t offset) const {
        const auto bytes = bytesAt(offset, sizeof(Unsigned));
        if (!bytes) return std::nullopt;
        Unsigned value = 0;
        for (std::size_t i = sizeof(Unsigned); i-- > 0;) value = static_cast<Unsigned>(value << 8 | (*bytes)[i]);
        return value;
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace NVeltroTorvin20
