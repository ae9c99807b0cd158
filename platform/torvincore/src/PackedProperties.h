#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "torvin/TCIMValue.h"
#include "torvincore/Schema.h"

namespace torvin::core {

// The property values of one instance packed into one block of bytes, in the
// order they were set: each as its place among the class's declared
// properties (two bytes) and its value in the declared type's own width (a
// text or a list as its length, one byte below 255, and its bytes). A big
// server's host holds a hundred thousand instances; a value as a TCIMValue
// takes 40 bytes before its text.
class PackedProperties {
public:
    // A value that is not of its declaration's type, or a declaration at a
    // place beyond this, is the caller's fault; it checks both first.
    static constexpr std::size_t kMaxPosition = 0xFFFE;

    // Adds the value of the declaration at `position`, which is not set yet;
    // `expectedSize` is room the whole block is likely to need. Throws
    // std::length_error past 4 GiB.
    void append(std::size_t position, const NVeltroTorvin20::TCIMValue& value, std::size_t expectedSize);
    // Replaces the value at `position`, which is set, keeping its place.
    void replace(const std::vector<PropertyDecl>& declared, std::size_t position,
                 const NVeltroTorvin20::TCIMValue& value);

    // Calls visit(position, value) for each value in the order set; stops
    // where it returns false.
    template <class Visit>
    void forEach(const std::vector<PropertyDecl>& declared, Visit visit) const {
        for (std::size_t at = 0; at < size_;) {
            const std::size_t position = readPosition(at);
            if (!visit(position, readValue(declared[position].type, at))) return;
        }
    }
    bool contains(const std::vector<PropertyDecl>& declared, std::size_t position) const;
    // The value at `position`, or null where it is not set.
    NVeltroTorvin20::TCIMValue find(const std::vector<PropertyDecl>& declared, std::size_t position) const;

    std::size_t size() const { return size_; }

private:
    std::size_t readPosition(std::size_t& at) const;
    std::size_t readLength(std::size_t& at) const;
    NVeltroTorvin20::TCIMValue readValue(NVeltroTorvin20::ECIMType type, std::size_t& at) const;
    std::size_t skipValue(NVeltroTorvin20::ECIMType type, std::size_t at) const;  // where the next begins
    void appendValue(const NVeltroTorvin20::TCIMValue& value);
    void appendLength(std::size_t length);
    void appendBytes(const void* data, std::size_t size);
    void readBytes(void* data, std::size_t size, std::size_t& at) const;
    void reserve(std::size_t capacity);

    // Its own block rather than a vector: sized to measure, and 8 bytes less
    // in each of a hundred thousand instances.
    std::unique_ptr<unsigned char[]> bytes_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

}  // namespace torvin::core
