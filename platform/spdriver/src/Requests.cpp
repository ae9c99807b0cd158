#include "spdriver/SPLibrary.h"

namespace NVeltroTorvin20 {

namespace {

// A null pointer or a length below 1 gives no bytes.
std::vector<std::uint8_t> copyBytes(const std::uint8_t* bytes, int length) {
    if (bytes == nullptr || length <= 0) return {};
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace

dotCmd::dotCmd(std::uint8_t kind, int pathLength, int dataLength, const std::uint8_t* path, const std::uint8_t* data)
    : kind_(kind), path_(copyBytes(path, pathLength)), data_(copyBytes(data, dataLength)) {}

dotCmd::~dotCmd() = default;

OsricCmd::OsricCmd(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, const std::uint8_t* data,
                   int dataLength, bool flag1, bool flag2)
    : header_{b0, b1, b2, b3}, data_(copyBytes(data, dataLength)), flag1_(flag1), flag2_(flag2) {}

OsricCmd::~OsricCmd() = default;

}  // namespace NVeltroTorvin20
