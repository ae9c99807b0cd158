#include "FruAreas.h"

#include <algorithm>
#include <array>

#include "PrintableText.h"

namespace torvin::spdriver {

namespace {

std::string fieldText(ipmi_fru_ctx_t fru, const ipmi_fru_field_t& field, std::uint8_t language) {
    if (field.type_length_field_length == 0) return {};
    std::array<char, IPMI_FRU_AREA_STRING_MAX + 1> text{};
    unsigned length = IPMI_FRU_AREA_STRING_MAX;
    if (ipmi_fru_type_length_field_to_string(fru, field.type_length_field, field.type_length_field_length, language,
                                             text.data(), &length) < 0) {
        return {};
    }
    return printableText(std::string_view(text.data(), std::min<std::size_t>(length, IPMI_FRU_AREA_STRING_MAX)));
}

// Where the type/length fields start in an area as libfreeipmi reads it
// from the device (from the language code on, the format version and the
// area length left out): after the language code, and in a board area after
// the manufacturing date.
constexpr std::size_t kFirstProductField = 1;
constexpr std::size_t kFirstBoardField = 4;
constexpr std::uint8_t kEndOfFields = 0xC1;

// libfreeipmi follows an area's type/length fields up to the end-of-fields
// mark without holding them to the length it is given: an area whose fields
// run past its last byte is read past its end. So an area goes to it only
// when its fields reach that mark inside it.
bool fieldsEndInside(std::span<const std::uint8_t> area, std::size_t firstField) {
    for (std::size_t at = firstField; at < area.size(); at += 1 + (area[at] & 0x3Fu)) {
        if (area[at] == kEndOfFields) return true;
    }
    return false;
}

void keepFirst(std::string& target, std::string value) {
    if (target.empty()) target = std::move(value);
}

// The product area is read first: its fields describe the unit as sold and
// win over the board's.
void readProductArea(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> area, FruInventory& inventory) {
    if (!fieldsEndInside(area, kFirstProductField)) return;
    std::uint8_t language = 0;
    ipmi_fru_field_t manufacturer{}, name{}, part{}, version{}, serial{}, asset{}, fileId{};
    if (ipmi_fru_product_info_area(fru, area.data(), static_cast<unsigned>(area.size()), &language, &manufacturer,
                                   &name, &part, &version, &serial, &asset, &fileId, nullptr, 0) < 0) {
        return;
    }
    inventory.manufacturer = fieldText(fru, manufacturer, language);
    inventory.productName = fieldText(fru, name, language);
    inventory.partNumber = fieldText(fru, part, language);
    inventory.serialNumber = fieldText(fru, serial, language);
}

void readBoardArea(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> area, FruInventory& inventory) {
    if (!fieldsEndInside(area, kFirstBoardField)) return;
    std::uint8_t language = 0;
    std::uint32_t made = 0;
    ipmi_fru_field_t manufacturer{}, name{}, serial{}, part{}, fileId{};
    if (ipmi_fru_board_info_area(fru, area.data(), static_cast<unsigned>(area.size()), &language, &made, &manufacturer,
                                 &name, &serial, &part, &fileId, nullptr, 0) < 0) {
        return;
    }
    keepFirst(inventory.manufacturer, fieldText(fru, manufacturer, language));
    keepFirst(inventory.productName, fieldText(fru, name, language));
    keepFirst(inventory.partNumber, fieldText(fru, part, language));
    keepFirst(inventory.serialNumber, fieldText(fru, serial, language));
}

}  // namespace

FruInventory decodeFruAreas(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> product,
                            std::span<const std::uint8_t> board) {
    FruInventory inventory;
    if (!product.empty()) readProductArea(fru, product, inventory);
    if (!board.empty()) readBoardArea(fru, board, inventory);
    return inventory;
}

}  // namespace torvin::spdriver
