#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace spfw::fuzz {

// Reads a fuzz input as a series of fields: single bytes, 4-byte numbers and
// parts (a 2-byte little-endian length, then that many bytes). Whatever lies
// past the end reads as zeros, and a part is cut where the input ends. A seed
// is thus a real answer with its length in front.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return position_ >= size_; }
    std::size_t position() const { return position_; }

    std::uint8_t byte() { return atEnd() ? 0 : data_[position_++]; }

    // Little-endian and signed, so that negative and huge lengths both occur.
    std::int32_t number() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(byte()) << shift;
        return static_cast<std::int32_t>(value);
    }

    std::vector<std::uint8_t> part() {
        const auto bytes = partView();
        return {bytes.begin(), bytes.end()};
    }

    // The same part as text, without a vector in between.
    std::string textPart() {
        const auto bytes = partView();
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

    // The same part, left where it lies in the input.
    std::span<const std::uint8_t> partView() {
        std::size_t length = byte();
        length |= static_cast<std::size_t>(byte()) << 8;
        const std::size_t available = atEnd() ? 0 : size_ - position_;
        if (length > available) length = available;
        const std::span<const std::uint8_t> bytes(data_ + position_, length);
        position_ += length;
        return bytes;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace spfw::fuzz
