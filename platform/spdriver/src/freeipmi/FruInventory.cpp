/*
 * Reads one FRU device by walking its areas with libfreeipmi, keeping the product and board bytes
 * and handing them to decodeFruAreas. A context or device that cannot be opened gives no inventory
 * and a reason in problem; unreadable areas are passed over.
 */
#include <algorithm>
#include <vector>

#include "FruAreas.h"
#include "FruDevices.h"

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
    // Declared after fru, so it is destroyed first: the device is closed while its context still
    // exists.
    const OpenDevice open{fru.get()};
    if (ipmi_fru_first(fru.get()) < 0) {
        problem = fru.error();
        return std::nullopt;
    }
    std::vector<std::uint8_t> product, board;
    std::vector<std::uint8_t> area(IPMI_FRU_AREA_SIZE_MAX);
    // In a do-while, continue jumps to the condition, so an unreadable area still advances to the
    // next one.
    do {
        unsigned type = 0, length = 0;
        if (ipmi_fru_read_data_area(fru.get(), &type, &length, area.data(), static_cast<unsigned>(area.size())) < 0) {
            continue;
        }
        const auto end = area.begin() + std::min<std::size_t>(length, area.size());
        // Copied because the next read overwrites the buffer; a later area of the same type
        // replaces an earlier one.
        if (type == IPMI_FRU_AREA_TYPE_PRODUCT_INFO_AREA) product.assign(area.begin(), end);
        if (type == IPMI_FRU_AREA_TYPE_BOARD_INFO_AREA) board.assign(area.begin(), end);
    } while (ipmi_fru_next(fru.get()) == 1);

    return decodeFruAreas(fru.get(), product, board);
}

}  // namespace torvin::spdriver
