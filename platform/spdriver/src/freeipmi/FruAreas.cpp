#include "FruAreas.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "PrintableText.h"

namespace torvin::spdriver {

namespace {

// As many custom fields as an area of the largest size could hold.
constexpr std::size_t kMaxCustomFields = 64;

// 1996-01-01 00:00 UTC: a board's manufacturing time of 0, which means
// "unspecified", in the seconds since 1970 the IPMI library gives.
constexpr std::uint32_t kFruTimeUnspecified = 820454400;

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

// Each field's text into its place in an area's record.
using FieldText = std::pair<const ipmi_fru_field_t&, std::string&>;
void setTexts(ipmi_fru_ctx_t fru, std::uint8_t language, std::initializer_list<FieldText> fields) {
    for (const auto& [field, text] : fields) text = fieldText(fru, field, language);
}

// The custom fields the library filled, up to the first it left empty.
std::vector<std::string> customTexts(ipmi_fru_ctx_t fru, const std::vector<ipmi_fru_field_t>& fields,
                                     std::uint8_t language) {
    std::vector<std::string> texts;
    for (const ipmi_fru_field_t& field : fields) {
        if (field.type_length_field_length == 0) break;
        texts.push_back(fieldText(fru, field, language));
    }
    return texts;
}

// Where the type/length fields start in an area as libfreeipmi reads it
// from the device (from the byte after the area length on): after the
// chassis type; after the language code and, in a board area, the
// manufacturing date.
constexpr std::size_t kFirstChassisField = 1;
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

std::optional<FruChassisArea> chassisArea(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> area) {
    if (area.empty() || !fieldsEndInside(area, kFirstChassisField)) return std::nullopt;
    std::uint8_t type = 0;
    ipmi_fru_field_t part{}, serial{};
    std::vector<ipmi_fru_field_t> custom(kMaxCustomFields);
    if (ipmi_fru_chassis_info_area(fru, area.data(), static_cast<unsigned>(area.size()), &type, &part, &serial,
                                   custom.data(), static_cast<unsigned>(custom.size())) < 0) {
        return std::nullopt;
    }
    // Chassis texts carry no language code: English.
    constexpr std::uint8_t kEnglish = 0;
    FruChassisArea chassis;
    chassis.type = IPMI_FRU_CHASSIS_TYPE_VALID(type) ? std::string(ipmi_fru_chassis_types[type])
                                                     : "Unknown (" + std::to_string(type) + ")";
    setTexts(fru, kEnglish, {{part, chassis.partNumber}, {serial, chassis.serialNumber}});
    chassis.extra = customTexts(fru, custom, kEnglish);
    return chassis;
}

std::optional<FruBoardArea> boardArea(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> area) {
    if (area.empty() || !fieldsEndInside(area, kFirstBoardField)) return std::nullopt;
    std::uint8_t language = 0;
    std::uint32_t made = 0;
    ipmi_fru_field_t manufacturer{}, name{}, serial{}, part{}, fileId{};
    std::vector<ipmi_fru_field_t> custom(kMaxCustomFields);
    if (ipmi_fru_board_info_area(fru, area.data(), static_cast<unsigned>(area.size()), &language, &made, &manufacturer,
                                 &name, &serial, &part, &fileId, custom.data(),
                                 static_cast<unsigned>(custom.size())) < 0) {
        return std::nullopt;
    }
    FruBoardArea board;
    if (made != kFruTimeUnspecified) board.manufactured = made;
    setTexts(fru, language,
             {{manufacturer, board.manufacturer},
              {name, board.productName},
              {serial, board.serialNumber},
              {part, board.partNumber},
              {fileId, board.fruFileId}});
    board.extra = customTexts(fru, custom, language);
    return board;
}

std::optional<FruProductArea> productArea(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> area) {
    if (area.empty() || !fieldsEndInside(area, kFirstProductField)) return std::nullopt;
    std::uint8_t language = 0;
    ipmi_fru_field_t manufacturer{}, name{}, part{}, version{}, serial{}, asset{}, fileId{};
    std::vector<ipmi_fru_field_t> custom(kMaxCustomFields);
    if (ipmi_fru_product_info_area(fru, area.data(), static_cast<unsigned>(area.size()), &language, &manufacturer,
                                   &name, &part, &version, &serial, &asset, &fileId, custom.data(),
                                   static_cast<unsigned>(custom.size())) < 0) {
        return std::nullopt;
    }
    FruProductArea product;
    setTexts(fru, language,
             {{manufacturer, product.manufacturer},
              {name, product.name},
              {part, product.partNumber},
              {version, product.version},
              {serial, product.serialNumber},
              {asset, product.assetTag},
              {fileId, product.fruFileId}});
    product.extra = customTexts(fru, custom, language);
    return product;
}

const std::string& firstNonEmpty(const std::string& first, const std::string& second) {
    return first.empty() ? second : first;
}

}  // namespace

FruInventory decodeFruAreas(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> product,
                            std::span<const std::uint8_t> board, std::span<const std::uint8_t> chassis) {
    FruInventory inventory;
    inventory.chassis = chassisArea(fru, chassis);
    inventory.board = boardArea(fru, board);
    inventory.product = productArea(fru, product);
    // The product area describes the unit as sold: its fields win over the board's.
    const FruProductArea p = inventory.product.value_or(FruProductArea{});
    const FruBoardArea b = inventory.board.value_or(FruBoardArea{});
    inventory.manufacturer = firstNonEmpty(p.manufacturer, b.manufacturer);
    inventory.productName = firstNonEmpty(p.name, b.productName);
    inventory.partNumber = firstNonEmpty(p.partNumber, b.partNumber);
    inventory.serialNumber = firstNonEmpty(p.serialNumber, b.serialNumber);
    return inventory;
}

}  // namespace torvin::spdriver
