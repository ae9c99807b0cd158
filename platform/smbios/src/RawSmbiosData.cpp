#include "RawSmbiosData.h"

namespace torvin::smbios {

namespace {
constexpr std::size_t kHeaderLength = 8;
}

std::optional<RawSmbiosTable> parseRawSmbiosData(std::span<const std::uint8_t> data, std::string& problem) {
    if (data.size() < kHeaderLength) {
        problem = "the data ends after " + std::to_string(data.size()) + " bytes, inside its 8-byte header";
        return std::nullopt;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(data[4]) | static_cast<std::uint32_t>(data[5]) << 8 |
                                 static_cast<std::uint32_t>(data[6]) << 16 | static_cast<std::uint32_t>(data[7]) << 24;
    const std::size_t present = data.size() - kHeaderLength;
    if (length > present) {
        problem = "the header announces a table of " + std::to_string(length) + " bytes, but only " +
                  std::to_string(present) + " follow it";
        return std::nullopt;
    }
    return RawSmbiosTable{data[1], data[2], data.subspan(kHeaderLength, length)};
}

}  // namespace torvin::smbios
