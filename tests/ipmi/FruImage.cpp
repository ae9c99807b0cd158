/*
 * Builds FRU images in memory for tests: the fields of an area are appended one after another, the
 * area is closed and checksummed, and the finished areas are laid behind an 8-byte common header.
 * Both areas are built before the header is filled in, because the product area's offset depends
 * on the board area's size. Offsets are stored in units of 8 bytes, which works because finishArea
 * pads an area to a multiple of 8.
 */
#include "FruImage.h"

#include <numeric>

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The returned byte brings the sum of the area or header to zero modulo 256: bytes adding up to
// 0x102 give 0xFE. The unsigned start value makes the negation wrap.
std::uint8_t zeroChecksum(const Bytes& bytes) {
    return static_cast<std::uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The top two bits mark the text type and the low six hold the length, so "Maker" starts with C5h.
// Text must stay under 64 bytes, and a single character would read as the end marker C1h.
void appendField(Bytes& area, const std::string& text) {
    area.push_back(static_cast<std::uint8_t>(0xC0 | text.size()));
    area.insert(area.end(), text.begin(), text.end());
}

// Version, length in 8-byte units, the fields, the end marker C1h, padding
// and the checksum.
Bytes finishArea(Bytes area) {
    area.push_back(0xC1);
    while ((area.size() + 1) % 8 != 0) area.push_back(0);
    // The checksum is not yet appended, hence the + 1; the length must be set first because the
    // checksum covers it.
    area[1] = static_cast<std::uint8_t>((area.size() + 1) / 8);
    area.push_back(zeroChecksum(area));
    return area;
}

Bytes boardBytes(const BoardArea& board) {
    Bytes area = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00};  // version, length, language, date
    for (const std::string* field : {&board.manufacturer, &board.productName, &board.serialNumber, &board.partNumber}) {
        appendField(area, *field);
    }
    appendField(area, "");  // FRU file ID
    return finishArea(area);
}

Bytes productBytes(const ProductArea& product) {
    Bytes area = {0x01, 0x00, 0x00};  // version, length, language
    appendField(area, product.manufacturer);
    appendField(area, product.productName);
    appendField(area, product.partNumber);
    appendField(area, "1.0");  // version
    appendField(area, product.serialNumber);
    appendField(area, "");  // asset tag
    appendField(area, "");  // FRU file ID
    return finishArea(area);
}

}  // namespace

std::vector<std::uint8_t> fruImage(const std::optional<BoardArea>& board, const std::optional<ProductArea>& product) {
    constexpr std::size_t kHeaderSize = 8;
    const Bytes boardArea = board ? boardBytes(*board) : Bytes{};
    const Bytes productArea = product ? productBytes(*product) : Bytes{};
    Bytes image = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    if (board) image[3] = static_cast<std::uint8_t>(kHeaderSize / 8);
    // With a 40-byte board area this is (8 + 40) / 8 = 6; without a board it is 1.
    if (product) image[4] = static_cast<std::uint8_t>((kHeaderSize + boardArea.size()) / 8);
    image.push_back(zeroChecksum(image));
    image.insert(image.end(), boardArea.begin(), boardArea.end());
    image.insert(image.end(), productArea.begin(), productArea.end());
    return image;
}

}  // namespace spfw::test
