/*
 * Builds FRU inventory images in memory. Each area function writes its fixed leading bytes with a
 * zero at byte 1 and appends its fields in order; finishArea then pads the area and fills in
 * length and checksum. fruImage works out each offset from the sizes of the areas before it and
 * joins the header and the areas.
 */
#include "FruImage.h"

#include <numeric>

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The low byte of the negated sum, so that the bytes and their checksum add up to 0 modulo 256: a
// sum of 2 gives FEh.
std::uint8_t zeroChecksum(const Bytes& bytes) {
    return static_cast<std::uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The low six bits carry the length: "Maker" becomes C5h and five characters, an empty text the
// single byte C0h. Text must stay under 64 bytes, or its size runs into the two type bits.
void appendField(Bytes& area, const std::string& text) {
    area.push_back(static_cast<std::uint8_t>(0xC0 | text.size()));
    area.insert(area.end(), text.begin(), text.end());
}

// The custom fields, the end marker C1h, padding, the length in 8-byte units
// at byte 1 and the checksum.
Bytes finishArea(Bytes area, const std::vector<std::string>& custom) {
    for (const std::string& field : custom) appendField(area, field);
    area.push_back(0xC1);
    while ((area.size() + 1) % 8 != 0) area.push_back(0);
    // Set before the checksum, which covers it; the + 1 counts the checksum byte itself. Six bytes
    // are padded to 7, so the length is 8 / 8 = 1.
    area[1] = static_cast<std::uint8_t>((area.size() + 1) / 8);
    area.push_back(zeroChecksum(area));
    return area;
}

Bytes chassisBytes(const ChassisFields& chassis) {
    Bytes area = {0x01, 0x00, chassis.type};  // version, length, type
    appendField(area, chassis.partNumber);
    appendField(area, chassis.serialNumber);
    return finishArea(area, chassis.custom);
}

Bytes boardBytes(const BoardFields& board) {
    const std::uint32_t made = board.minutesSince1996;
    // version, length, language, date (LS byte first)
    Bytes area = {0x01,
                  0x00,
                  0x00,
                  static_cast<std::uint8_t>(made),
                  static_cast<std::uint8_t>(made >> 8),
                  static_cast<std::uint8_t>(made >> 16)};
    // The serial number comes before the part number here; productBytes has them the other way
    // round, with the version between.
    for (const std::string* field :
         {&board.area.manufacturer, &board.area.productName, &board.area.serialNumber, &board.area.partNumber}) {
        appendField(area, *field);
    }
    appendField(area, board.fruFileId);
    return finishArea(area, board.custom);
}

Bytes productBytes(const ProductFields& product) {
    Bytes area = {0x01, 0x00, 0x00};  // version, length, language
    appendField(area, product.area.manufacturer);
    appendField(area, product.area.productName);
    appendField(area, product.area.partNumber);
    appendField(area, product.version);
    appendField(area, product.area.serialNumber);
    appendField(area, product.assetTag);
    appendField(area, product.fruFileId);
    return finishArea(area, product.custom);
}

}  // namespace

std::vector<std::uint8_t> fruImage(const FruContent& content) {
    constexpr std::size_t kHeaderSize = 8;
    const Bytes chassis = content.chassis ? chassisBytes(*content.chassis) : Bytes{};
    const Bytes board = content.board ? boardBytes(*content.board) : Bytes{};
    const Bytes product = content.product ? productBytes(*content.product) : Bytes{};
    // version, internal use, chassis, board, product, multi-record offsets (8-byte units), pad
    Bytes image = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::size_t at = kHeaderSize;
    // Finished areas are multiples of 8 bytes, so the division is exact: after a 32-byte chassis
    // area the board is at (8 + 32) / 8 = 5. An absent area adds no bytes and keeps offset 0.
    if (content.chassis) image[2] = static_cast<std::uint8_t>(at / 8);
    at += chassis.size();
    if (content.board) image[3] = static_cast<std::uint8_t>(at / 8);
    at += board.size();
    if (content.product) image[4] = static_cast<std::uint8_t>(at / 8);
    image.push_back(zeroChecksum(image));
    // The order must match the one in which the offsets were added up.
    for (const Bytes* area : {&chassis, &board, &product}) image.insert(image.end(), area->begin(), area->end());
    return image;
}

std::vector<std::uint8_t> fruImage(const std::optional<BoardArea>& board, const std::optional<ProductArea>& product) {
    FruContent content;
    if (board) {
        content.board.emplace();
        content.board->area = *board;
    }
    if (product) {
        content.product.emplace();
        content.product->area = *product;
    }
    return fruImage(content);
}

}  // namespace spfw::test
