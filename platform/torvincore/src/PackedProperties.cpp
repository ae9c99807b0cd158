#include "PackedProperties.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace torvin::core {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;

static_assert(std::is_trivially_copyable_v<TCIMDateTime>, "a datetime is packed as its bytes");

void PackedProperties::appendBytes(const void* data, std::size_t size) {
    const auto* first = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
}

void PackedProperties::readBytes(void* data, std::size_t size, std::size_t& at) const {
    std::memcpy(data, bytes_.data() + at, size);
    at += size;
}

template <class T>
static void appendNumber(std::vector<unsigned char>& bytes, T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void PackedProperties::appendValue(const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: return;
        case ECIMType::String: {
            const std::string& text = value.GetString();
            appendNumber(bytes_, static_cast<std::uint32_t>(text.size()));
            appendBytes(text.data(), text.size());
            return;
        }
        case ECIMType::UInt8: appendNumber(bytes_, static_cast<std::uint8_t>(value.GetUnsigned())); return;
        case ECIMType::UInt16: appendNumber(bytes_, static_cast<std::uint16_t>(value.GetUnsigned())); return;
        case ECIMType::UInt32: appendNumber(bytes_, static_cast<std::uint32_t>(value.GetUnsigned())); return;
        case ECIMType::UInt64: appendNumber(bytes_, static_cast<std::uint64_t>(value.GetUnsigned())); return;
        case ECIMType::Boolean: appendNumber(bytes_, static_cast<std::uint8_t>(value.GetBoolean() ? 1 : 0)); return;
        case ECIMType::DateTime: appendBytes(&value.GetDateTime(), sizeof(TCIMDateTime)); return;
        case ECIMType::UInt16Array: {
            const std::vector<std::uint16_t>& elements = value.GetUInt16Array();
            appendNumber(bytes_, static_cast<std::uint32_t>(elements.size()));
            appendBytes(elements.data(), elements.size() * sizeof(std::uint16_t));
            return;
        }
    }
}

std::size_t PackedProperties::readPosition(std::size_t& at) const {
    std::uint16_t position = 0;
    readBytes(&position, sizeof position, at);
    return position;
}

TCIMValue PackedProperties::readValue(ECIMType type, std::size_t& at) const {
    const auto number = [&](auto value) {
        readBytes(&value, sizeof value, at);
        return value;
    };
    switch (type) {
        case ECIMType::Null: return TCIMValue();
        case ECIMType::String: {
            const std::uint32_t size = number(std::uint32_t{});
            std::string text(reinterpret_cast<const char*>(bytes_.data() + at), size);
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
            std::vector<std::uint16_t> elements(number(std::uint32_t{}));
            readBytes(elements.data(), elements.size() * sizeof(std::uint16_t), at);
            return TCIMValue(std::move(elements));
        }
    }
    return TCIMValue();
}

// The bytes a value takes packed.
static std::size_t packedSize(const TCIMValue& value) {
    switch (value.GetType()) {
        case ECIMType::Null: return 0;
        case ECIMType::String: return sizeof(std::uint32_t) + value.GetString().size();
        case ECIMType::UInt8:
        case ECIMType::Boolean: return 1;
        case ECIMType::UInt16: return 2;
        case ECIMType::UInt32: return 4;
        case ECIMType::UInt64: return 8;
        case ECIMType::DateTime: return sizeof(TCIMDateTime);
        case ECIMType::UInt16Array: return sizeof(std::uint32_t) + 2 * value.GetUInt16Array().size();
    }
    return 0;
}

std::size_t PackedProperties::skipValue(ECIMType type, std::size_t at) const {
    std::uint32_t count = 0;
    switch (type) {
        case ECIMType::String: readBytes(&count, sizeof count, at); return at + count;
        case ECIMType::UInt16Array: readBytes(&count, sizeof count, at); return at + 2 * std::size_t{count};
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
    const std::size_t needed = bytes_.size() + sizeof(std::uint16_t) + packedSize(value);
    if (bytes_.capacity() < needed) bytes_.reserve(std::max(needed, expectedSize));
    appendNumber(bytes_, static_cast<std::uint16_t>(position));
    appendValue(value);
}

void PackedProperties::replace(const std::vector<PropertyDecl>& declared, std::size_t position,
                               const TCIMValue& value) {
    PackedProperties replaced;
    replaced.bytes_.reserve(bytes_.size());
    forEach(declared, [&](std::size_t at, const TCIMValue& kept) {
        replaced.append(at, at == position ? value : kept, 0);
        return true;
    });
    bytes_ = std::move(replaced.bytes_);
}

bool PackedProperties::contains(const std::vector<PropertyDecl>& declared, std::size_t position) const {
    for (std::size_t at = 0; at < bytes_.size();) {
        const std::size_t here = readPosition(at);
        if (here == position) return true;
        at = skipValue(declared[here].type, at);
    }
    return false;
}

TCIMValue PackedProperties::find(const std::vector<PropertyDecl>& declared, std::size_t position) const {
    for (std::size_t at = 0; at < bytes_.size();) {
        const std::size_t here = readPosition(at);
        if (here == position) return readValue(declared[here].type, at);
        at = skipValue(declared[here].type, at);
    }
    return TCIMValue();
}

}  // namespace torvin::core
