/*
 * Builds the command objects callers pass to SPLibrary. Both constructors copy the bytes they are
 * given, so the caller's arrays need not outlive the construction.
 */
#include "spdriver/SPLibrary.h"

#include <algorithm>

namespace NVeltroTorvin20 {

namespace {

// The bytes a pointer and a length name; a null pointer or a length below 1
// names none.
std::span<const std::uint8_t> given(const std::uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0) return {};
    return {bytes, static_cast<std::size_t>(length)};
}

}  // namespace

dotCmd::dotCmd(std::uint8_t kind, int pathLength, int dataLength, const std::uint8_t* path, const std::uint8_t* data)
    : kind_(kind) {
    const std::span<const std::uint8_t> pathBytes = given(path, pathLength);
    const std::span<const std::uint8_t> dataBytes = given(data, dataLength);
    // Lengths come from the checked spans, so a null pointer or negative length is stored as 0.
    pathLength_ = pathBytes.size();
    dataLength_ = dataBytes.size();
    std::uint8_t* into = shortBytes_.data();
    // Path and data share one block: the inline array if both fit together, otherwise the vector.
    // The same comparison tells which of the two holds the bytes.
    if (pathLength_ + dataLength_ > shortBytes_.size()) {
        longBytes_.resize(pathLength_ + dataLength_);
        into = longBytes_.data();
    }
    // The inner copy returns the position just after the path, where the data begin.
    std::copy(dataBytes.begin(), dataBytes.end(), std::copy(pathBytes.begin(), pathBytes.end(), into));
}

dotCmd::~dotCmd() = default;

OsricCmd::OsricCmd(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, const std::uint8_t* data,
                   int dataLength, bool flag1, bool flag2)
    : header_{b0, b1, b2, b3}, flag1_(flag1), flag2_(flag2) {
    const std::span<const std::uint8_t> dataBytes = given(data, dataLength);
    data_.assign(dataBytes.begin(), dataBytes.end());
}

OsricCmd::~OsricCmd() = default;

}  // namespace NVeltroTorvin20
