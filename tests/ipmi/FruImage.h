#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spfw::test {

// The fields of a FRU image's board and product areas, each written as
// 8-bit ASCII; an area that is not given is left out of the image.
struct BoardArea {
    std::string manufacturer, productName, serialNumber, partNumber;
};
struct ProductArea {
    std::string manufacturer, productName, partNumber, serialNumber;
};

// Every field of the three info areas, for images that hold them all.
struct ChassisFields {
    std::uint8_t type = 0x17;  // rack mount chassis
    std::string partNumber, serialNumber;
    std::vector<std::string> custom;
};
struct BoardFields {
    BoardArea area;
    std::uint32_t minutesSince1996 = 0;  // 0: unspecified
    std::string fruFileId;
    std::vector<std::string> custom;
};
struct ProductFields {
    ProductArea area;
    std::string version = "1.0", assetTag, fruFileId;
    std::vector<std::string> custom;
};
struct FruContent {
    std::optional<ChassisFields> chassis;
    std::optional<BoardFields> board;
    std::optional<ProductFields> product;
};

// A FRU inventory image: common header, then the areas, checksums right.
std::vector<std::uint8_t> fruImage(const FruContent& content);
std::vector<std::uint8_t> fruImage(const std::optional<BoardArea>& board, const std::optional<ProductArea>& product);

}  // namespace spfw::test
