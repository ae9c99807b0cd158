#include <array>
#include <vector>

#include "FruDevices.h"
#include "PrintableText.h"

namespace torvin::spdriver {

namespace {

class FruContext {
public:
    explicit FruContext(ipmi_ctx_t context) : fru_(ipmi_fru_ctx_create(context)) {}
    ~FruContext() {
        if (fru_ != nullptr) ipmi_fru_ctx_destroy(fru_);
    }
    FruContext(const FruContext&) = delete;
    FruContext& operator=(const FruContext&) = delete;
    ipmi_fru_ctx_t get() const { return fru_; }
    std::string error() const { return ipmi_fru_ctx_errormsg(fru_); }

private:
    ipmi_fru_ctx_t fru_;
};

struct OpenDevice {
    ipmi_fru_ctx_t fru;
    ~OpenDevice() { ipmi_fru_close_device_id(fru); }
};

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

std::optional<FruInventory> readFruInventory(ipmi_ctx_t context, std::uint8_t id, std::string& problem) {
    const FruContext fru(context);
    if (fru.get() == nullptr) {
        problem = "out of memory";
        return std::nullopt;
    }
    if (ipmi_fru_open_device_id(fru.get(), id) < 0) {
        problem = fru.error();
        return std::nullopt;
    }
    const OpenDevice open{fru.get()};
    if (ipmi_fru_first(fru.get()) < 0) {
        problem = fru.error();
        return std::nullopt;
    }
    std::vector<std::uint8_t> product, board;
    std::vector<std::uint8_t> area(IPMI_FRU_AREA_SIZE_MAX);
    do {
        unsigned type = 0, length = 0;
        if (ipmi_fru_read_data_area(fru.get(), &type, &length, area.data(), static_cast<unsigned>(area.size())) < 0) {
            continue;
        }
        const auto end = area.begin() + std::min<std::size_t>(length, area.size());
        if (type == IPMI_FRU_AREA_TYPE_PRODUCT_INFO_AREA) product.assign(area.begin(), end);
        if (type == IPMI_FRU_AREA_TYPE_BOARD_INFO_AREA) board.assign(area.begin(), end);
    } while (ipmi_fru_next(fru.get()) == 1);

    FruInventory inventory;
    if (!product.empty()) readProductArea(fru.get(), product, inventory);
    if (!board.empty()) readBoardArea(fru.get(), board, inventory);
    return inventory;
}

}  // namespace torvin::spdriver
