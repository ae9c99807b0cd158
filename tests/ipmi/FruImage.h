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

// A FRU inventory image: common header, then the areas, checksums right.
std::vector<std::uint8_t> fruImage(const std::optional<BoardArea>& board, const std::optional<ProductArea>& product);

}  // namespace spfw::test
