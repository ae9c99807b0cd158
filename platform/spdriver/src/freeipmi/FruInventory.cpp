#include <algorithm>
#include <array>
#include <vector>

#include "CompletionCode.h"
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

private:
    ipmi_fru_ctx_t fru_;
};

struct OpenDevice {
    ipmi_fru_ctx_t fru;
    ~OpenDevice() { ipmi_fru_close_device_id(fru); }
};

bool bmcSilent(ipmi_ctx_t context) {
    const int error = ipmi_ctx_errnum(context);
    return error == IPMI_ERR_SESSION_TIMEOUT || error == IPMI_ERR_CONNECTION_TIMEOUT;
}

constexpr std::uint8_t kNetFnStorage = 0x0A, kGetFruInventoryAreaInfo = 0x10;

// The IPMI library tells a refused request by a class of completion codes
// only; the device's own answer to Get FRU Inventory Area Info names the
// code. 0: it answered, or gave no answer.
std::uint8_t areaInfoRefusal(ipmi_ctx_t context, std::uint8_t id) {
    const std::uint8_t request[] = {kGetFruInventoryAreaInfo, id};
    std::array<std::uint8_t, 16> answer{};
    const int got = ipmi_cmd_raw(context, 0, kNetFnStorage, request, sizeof request, answer.data(), answer.size());
    return got >= 2 ? answer[1] : 0;
}

std::string areaInfoText(std::uint8_t code) {
    return "Get FRU Inventory Area Info: " + completionCodeText(kNetFnStorage, kGetFruInventoryAreaInfo, code);
}

// The codes by which a BMC answers Get FRU Inventory Area Info for a device
// that is not there (an empty slot that a locator record names all the
// same): "requested data not present", and "invalid data field" for the
// request's one field, the device ID.
bool meansNotPresent(std::uint8_t code) { return code == 0xCB || code == 0xCC; }

// A request of the device that the BMC refused: the code by which it
// refuses Get FRU Inventory Area Info, or, where it answers that one, the
// library's reason for the request that failed.
std::string refusalText(ipmi_ctx_t context, std::uint8_t code) {
    return code == 0 ? std::string("reading its FRU data: ") + ipmi_ctx_errormsg(context) : areaInfoText(code);
}

// Why the IPMI library could not read the device: its FRU context's reason,
// or, for a failed request, the session's.
FruRead failure(ipmi_ctx_t context, ipmi_fru_ctx_t fru, std::uint8_t id) {
    FruRead read;
    if (ipmi_fru_ctx_errnum(fru) != IPMI_FRU_ERR_IPMI_ERROR) {
        read.problem = ipmi_fru_ctx_errormsg(fru);
    } else if (bmcSilent(context)) {
        read.problem = "reading its FRU data";
        read.bmcSilent = true;
    } else {
        read.problem = refusalText(context, areaInfoRefusal(context, id));
    }
    return read;
}

// Opening the device failed. A device that the BMC says is not there, or
// whose inventory the IPMI library finds empty (a size of 0, no area, a first
// read refused, as ipmi-fru takes them), is not present: it holds nothing,
// so nothing is lost. Every other failure is the device's problem.
FruRead openFailure(ipmi_ctx_t context, ipmi_fru_ctx_t fru, std::uint8_t id) {
    const int error = ipmi_fru_ctx_errnum(fru);
    const bool empty = error == IPMI_FRU_ERR_NO_FRU_INFORMATION;
    if (!empty && (error != IPMI_FRU_ERR_IPMI_ERROR || bmcSilent(context))) return failure(context, fru, id);
    const std::uint8_t code = areaInfoRefusal(context, id);
    FruRead read;
    if (empty) {
        read.notPresent = code != 0 ? areaInfoText(code) : std::string("it holds no FRU data");
    } else if (meansNotPresent(code)) {
        read.notPresent = areaInfoText(code);
    } else {
        read.problem = refusalText(context, code);
    }
    return read;
}

void noteUnread(std::vector<std::string>& unread, const std::string& problem) {
    if (std::find(unread.begin(), unread.end(), problem) == unread.end()) unread.push_back(problem);
}

}  // namespace

FruRead readFruInventory(ipmi_ctx_t context, std::uint8_t id) {
    const FruContext fru(context);
    if (fru.get() == nullptr) return FruRead{std::nullopt, "out of memory", false, {}};
    if (ipmi_fru_open_device_id(fru.get(), id) < 0) return openFailure(context, fru.get(), id);
    const OpenDevice open{fru.get()};
    if (ipmi_fru_first(fru.get()) < 0) return failure(context, fru.get(), id);
    std::vector<std::uint8_t> product, board, chassis;
    std::vector<std::uint8_t> area(IPMI_FRU_AREA_SIZE_MAX);
    std::vector<std::string> unread;
    unsigned areasRead = 0;
    int more = 1;
    do {
        unsigned type = 0, length = 0;
        if (ipmi_fru_read_data_area(fru.get(), &type, &length, area.data(), static_cast<unsigned>(area.size())) < 0) {
            FruRead why = failure(context, fru.get(), id);
            if (why.bmcSilent) return why;
            noteUnread(unread, why.problem);
            continue;
        }
        // The iteration's last step can read nothing (type 0, length 0).
        if (length == 0) continue;
        const auto end = area.begin() + std::min<std::size_t>(length, area.size());
        if (type == IPMI_FRU_AREA_TYPE_PRODUCT_INFO_AREA) product.assign(area.begin(), end);
        if (type == IPMI_FRU_AREA_TYPE_BOARD_INFO_AREA) board.assign(area.begin(), end);
        if (type == IPMI_FRU_AREA_TYPE_CHASSIS_INFO_AREA) chassis.assign(area.begin(), end);
        ++areasRead;
    } while ((more = ipmi_fru_next(fru.get())) == 1);
    if (more < 0) {
        FruRead why = failure(context, fru.get(), id);
        if (why.bmcSilent) return why;
        noteUnread(unread, why.problem);
    }

    FruRead read;
    // A device none of whose areas could be read says nothing of its unit.
    if (areasRead > 0 || unread.empty()) read.inventory = decodeFruAreas(fru.get(), product, board, chassis);
    for (const std::string& problem : unread) read.problem += (read.problem.empty() ? "" : "; ") + problem;
    return read;
}

}  // namespace torvin::spdriver
