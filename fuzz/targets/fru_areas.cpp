// The FRU inventory areas a BMC's FRU device gives, in-band and over --bmc:
// the product info area and the board info area, each a part. Every field
// decodeFruAreas gives is printable ASCII without blanks at its ends and fits
// a FRU string, and each comes from the product area where that has it, else
// from the board area.
#include <algorithm>

#include "FruAreas.h"
#include "FuzzHost.h"
#include "FuzzInput.h"

namespace {

using spfw::fuzz::expect;
using torvin::spdriver::FruInventory;

std::vector<std::string> fieldsOf(const FruInventory& inventory) {
    return {inventory.manufacturer, inventory.productName, inventory.partNumber, inventory.serialNumber};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A context without a device: parsing only, made once.
    static const ipmi_fru_ctx_t fru = ipmi_fru_ctx_create(nullptr);
    expect(fru != nullptr, "no FRU context");
    spfw::fuzz::FuzzInput input(data, size);
    const auto product = input.part();
    const auto board = input.part();

    const auto both = fieldsOf(torvin::spdriver::decodeFruAreas(fru, product, board));
    const auto fromProduct = fieldsOf(torvin::spdriver::decodeFruAreas(fru, product, {}));
    const auto fromBoard = fieldsOf(torvin::spdriver::decodeFruAreas(fru, {}, board));
    for (std::size_t i = 0; i < both.size(); ++i) {
        const std::string& field = both[i];
        expect(field.size() <= IPMI_FRU_AREA_STRING_MAX, "a FRU field longer than a FRU string");
        expect(std::all_of(field.begin(), field.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
               "a FRU field that is not printable ASCII: " + field);
        expect(field.empty() || (field.front() != ' ' && field.back() != ' '), "a FRU field with blanks at its ends");
        expect(field == (fromProduct[i].empty() ? fromBoard[i] : fromProduct[i]),
               "a FRU field not from the product area where it has one, else the board's");
    }
    return 0;
}
