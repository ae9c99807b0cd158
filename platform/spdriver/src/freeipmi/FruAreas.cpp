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

void keepFirst(std::string& target, std::string value) {
    if (target.empty()) target = std::move(value);
}

// The product area is read first: its fields describe the unit as sold and
// win over the board's.
void readProductArea(ipmi_fru_ctx_t fru, const std::vector<std::uint8_t>& area, FruInventory& inventory) {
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

void readBoardArea(ipmi_fru_ctx_t fru, const std::vector<std::uint8_t>& area, FruInventory& inventory) {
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

FruInventory decodeFruAreas(ipmi_fru_ctx_t fru, const std::vector<std::uint8_t>& product,
                            const std::vector<std::uint8_t>& board) {
    FruInventory inventory;
    if (!product.empty()) readProductArea(fru, product, inventory);
    if (!board.empty()) readBoardArea(fru, board, inventory);
    return inventory;
}

}  // namespace torvin::spdriver
