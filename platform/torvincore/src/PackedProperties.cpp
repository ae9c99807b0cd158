/*
 * Packs property values back to back into one block of bytes, each record being a two-byte
 * position followed by the value's bytes. No type is stored, so whoever reads a record looks it up
 * in the declared list by that position, and a lookup walks the records from the first, decoding
 * the one it wants and stepping over the others. The sizes in packedSize, appendValue, readValue
 * and skipValue must therefore agree for each type: one wrong width shifts every record after it.
 * append makes the room before the low-level writers run, and the readers move a shared offset
 * along as they go.
 */
#include "PackedProperties.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace torvin::core {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;

static_assert(std::is_trivially_copyable_v<TCIMDateTime>, "a datetime is packed as its bytes");

namespace {

// A length below this takes one byte; from it on, this byte and four more.
constexpr std::size_t kLongLength = 0xFF;

// A length of 254 takes 1 byte and a length of 255 takes 5, because the byte 255 is itself the
// mark of the long form.
std::size_t lengthSize(std::size_t length) { return length < kLongLength ? 1 : 1 + sizeof(std::uint32_t); }

// The bytes a value takes packed.
std::size_t packedSize(const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: return 0;
        case ECIMType::String: return lengthSize(value.GetString().size()) + value.GetString().size();
        case ECIMType::UInt8:
        case ECIMType::Boolean: return 1;
        case ECIMType::UInt16: return 2;
        case ECIMType::UInt32: return 4;
        case ECIMType::UInt64: return 8;
        case ECIMType::DateTime: return sizeof(TCIMDateTime);
        case ECIMType::UInt16Array: {
            const std::size_t count = value.GetUInt16Array().size();
            return lengthSize(count) + count * sizeof(std::uint16_t);
        }
    }
    return 0;
}

}  // namespace

// Moves the bytes into a new block of exactly this capacity, which must be at least size_ or the
// copy would overrun it. The limit keeps size_ and capacity_ within 32 bits, and since it is
// checked before anything changes, a throw leaves the old block as it was.
void PackedProperties::reserve(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("an instance's properties take more than 4 GiB");
    auto grown = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    // The first call has no old block, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = static_cast<std::uint32_t>(capacity);
}

// Relies on append having reserved the room. An empty list may hand over a null pointer, hence the
// test on size.
void PackedProperties::appendBytes(const void* data, std::size_t size) {
    if (size > 0) std::memcpy(bytes_.get() + size_, data, size);
    size_ += static_cast<std::uint32_t>(size);
}

// Copies rather than casts, since records follow each other without padding and a number may lie
// at an unaligned offset.
void PackedProperties::readBytes(void* data, std::size_t size, std::size_t& at) const {
    if (size > 0) std::memcpy(data, bytes_.get() + at, size);
    at += size;
}

// A length of 300 is written as the byte 255 and then 300 in four bytes. The cast to 32 bits loses
// nothing, because append has already had reserve refuse a block that large.
void PackedProperties::appendLength(std::size_t length) {
    if (length < kLongLength) {
        const auto shortLength = static_cast<std::uint8_t>(length);
        appendBytes(&shortLength, 1);
        return;
    }
    const auto mark = static_cast<std::uint8_t>(kLongLength);
    const auto longLength = static_cast<std::uint32_t>(length);
    appendBytes(&mark, 1);
    appendBytes(&longLength, sizeof longLength);
}

std::size_t PackedProperties::readLength(std::size_t& at) const {
    std::uint8_t shortLength = 0;
    readBytes(&shortLength, 1, at);
    if (shortLength < kLongLength) return shortLength;
    std::uint32_t longLength = 0;
    readBytes(&longLength, sizeof longLength, at);
    return longLength;
}

// The width follows the value's own type, while reading follows the declared one. A null packed
// under a UInt32 declaration would write nothing, and the reader would then take four bytes of the
// next record for it.
void PackedProperties::appendValue(const TCIMValue& value) {
    // Writes as many bytes as its argument's type has, so the casts in the cases below decide the
    // packed width.
    const auto number = [this](auto fixed) { appendBytes(&fixed, sizeof fixed); };
    switch (value.GetType()) {
        case ECIMType::Null: return;
        case ECIMType::String:
            appendLength(value.GetString().size());
            appendBytes(value.GetString().data(), value.GetString().size());
            return;
        case ECIMType::UInt8: number(static_cast<std::uint8_t>(value.GetUnsigned())); return;
        case ECIMType::UInt16: number(static_cast<std::uint16_t>(value.GetUnsigned())); return;
        case ECIMType::UInt32: number(static_cast<std::uint32_t>(value.GetUnsigned())); return;
        case ECIMType::UInt64: number(static_cast<std::uint64_t>(value.GetUnsigned())); return;
        case ECIMType::Boolean: number(static_cast<std::uint8_t>(value.GetBoolean() ? 1 : 0)); return;
        case ECIMType::DateTime: appendBytes(&value.GetDateTime(), sizeof(TCIMDateTime)); return;
        case ECIMType::UInt16Array:
            appendLength(value.GetUInt16Array().size());
            appendBytes(value.GetUInt16Array().data(), value.GetUInt16Array().size() * sizeof(std::uint16_t));
            return;
    }
}

std::size_t PackedProperties::readPosition(std::size_t& at) const {
    std::uint16_t position = 0;
    readBytes(&position, sizeof position, at);
    return position;
}

// Leaves `at` on the next record's position, which forEach depends on to continue its walk.
TCIMValue PackedProperties::readValue(ECIMType type, std::size_t& at) const {
    const auto number = [&](auto value) {
        readBytes(&value, sizeof value, at);
        return value;
    };
    switch (type) {
        case ECIMType::Null: return TCIMValue();
        case ECIMType::String: {
            const std::size_t size = readLength(at);
            std::string text(reinterpret_cast<const char*>(bytes_.get() + at), size);
            at += size;
            return TCIMValue(std::move(text));
        }
        case ECIMType::UInt8: return TCIMValue(static_cast<unsigned char>(number(std::uint8_t{})));
        case ECIMType::UInt16: return TCIMValue(static_cast<unsigned short>(number(std::uint16_t{})));
        case ECIMType::UInt32: return TCIMValue(static_cast<unsigned int>(number(std::uint32_t{})));
        case ECIMType::UInt64: return TCIMValue(static_cast<unsigned long long>(number(std::uint64_t{})));
        case ECIMType::Boolean: return TCIMValue(number(std::uint8_t{}) != 0);
        case ECIMType::DateTime: return TCIMValue(number(TCIMDateTime{}));
        case ECIMType::UInt16Array: {
            std::vector<std::uint16_t> elements(readLength(at));
            readBytes(elements.data(), elements.size() * sizeof(std::uint16_t), at);
            return TCIMValue(std::move(elements));
        }
    }
    return TCIMValue();
}

// Takes the offset by value, so the caller's own does not move. For a text of 3 bytes at offset
// 10, readLength moves the local offset to 11 and the result is 14.
std::size_t PackedProperties::skipValue(ECIMType type, std::size_t at) const {
    switch (type) {
        case ECIMType::String: {
            const std::size_t size = readLength(at);
            return at + size;
        }
        case ECIMType::UInt16Array: {
            const std::size_t count = readLength(at);
            return at + count * sizeof(std::uint16_t);
        }
        case ECIMType::DateTime: return at + sizeof(TCIMDateTime);
        case ECIMType::UInt8:
        case ECIMType::Boolean: return at + 1;
        case ECIMType::UInt16: return at + 2;
        case ECIMType::UInt32: return at + 4;
        case ECIMType::UInt64: return at + 8;
        case ECIMType::Null: return at;
    }
    return at;
}

void PackedProperties::append(std::size_t position, const TCIMValue& value, std::size_t expectedSize) {
    // Room made to measure, never doubled: the block stays as large as its values.
    const std::size_t needed = std::size_t{size_} + sizeof(std::uint16_t) + packedSize(value);
    // A first UInt32 needs 6 bytes; with an expected size of 100 the block gets 100, and later
    // values use the rest without another copy. An expected size that is too small does no harm,
    // as the larger of the two counts.
    if (capacity_ < needed) reserve(std::max(needed, expectedSize));
    const auto place = static_cast<std::uint16_t>(position);
    appendBytes(&place, sizeof place);
    appendValue(value);
}

void PackedProperties::replace(const std::vector<PropertyDecl>& declared, std::size_t position,
                               const TCIMValue& value) {
    // Rebuilds the whole block, since a new text or list may differ in length and move all records
    // behind it. The old size serves as the expected one, so a value that is no longer than before
    // costs a single allocation. This object changes only at the final move, so a throw on the way
    // leaves it intact.
    PackedProperties replaced;
    forEach(declared, [&](std::size_t at, const TCIMValue& kept) {
        replaced.append(at, at == position ? value : kept, size_);
        return true;
    });
    *this = std::move(replaced);
}

// Steps over values without building them, so it costs less than find when only presence matters.
bool PackedProperties::contains(const std::vector<PropertyDecl>& declared, std::size_t position) const {
    for (std::size_t at = 0; at < size_;) {
        const std::size_t here = readPosition(at);
        if (here == position) return true;
        at = skipValue(declared[here].type, at);
    }
    return false;
}

// Decodes only the match. `declared` must be the list the positions were packed against, because
// its types also guide the steps over earlier records.
TCIMValue PackedProperties::find(const std::vector<PropertyDecl>& declared, std::size_t position) const {
    for (std::size_t at = 0; at < size_;) {
        const std::size_t here = readPosition(at);
        if (here == position) return readValue(declared[here].type, at);
        at = skipValue(declared[here].type, at);
    }
    return TCIMValue();
}

}  // namespace torvin::core
