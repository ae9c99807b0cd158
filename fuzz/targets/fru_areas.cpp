// The FRU inventory areas a BMC's FRU device gives, in-band and over --bmc:
// the product, board and chassis info areas, each a part. Every text
// decodeFruAreas gives is printable ASCII without blanks at its ends and fits
// a FRU string; the four fields the plug-in reads come from the product area
// where that has them, else from the board area; each area decodes as it
// does alone; a board's manufacturing time lies in the range its 24-bit
// count of minutes since 1996 can say; a chassis type is a known name or
// "Unknown (N)".
#include <algorithm>
#include <string_view>

#include "FruAreas.h"
#include "FuzzHost.h"
#include "FuzzInput.h"

namespace {

using spfw::fuzz::expect;
using torvin::spdriver::FruBoardArea;
using torvin::spdriver::FruChassisArea;
using torvin::spdriver::FruInventory;
using torvin::spdriver::FruProductArea;

// 1996-01-01 00:00 UTC in seconds since 1970, and the last minute after it
// that three bytes count.
constexpr std::int64_t kFruEpoch = 820454400;
constexpr std::int64_t kLastFruTime = kFruEpoch + 0xFFFFFFLL * 60;

std::vector<std::string> fieldsOf(const FruInventory& inventory) {
    return {inventory.manufacturer, inventory.productName, inventory.partNumber, inventory.serialNumber};
}

std::vector<std::string> textsOf(const std::optional<FruChassisArea>& chassis) {
    if (!chassis) return {};
    std::vector<std::string> texts = {chassis->partNumber, chassis->serialNumber};
    texts.insert(texts.end(), chassis->extra.begin(), chassis->extra.end());
    return texts;
}

std::vector<std::string> textsOf(const std::optional<FruBoardArea>& board) {
    if (!board) return {};
    std::vector<std::string> texts = {board->manufacturer, board->productName, board->serialNumber, board->partNumber,
                                      board->fruFileId};
    texts.insert(texts.end(), board->extra.begin(), board->extra.end());
    return texts;
}

std::vector<std::string> textsOf(const std::optional<FruProductArea>& product) {
    if (!product) return {};
    std::vector<std::string> texts = {product->manufacturer, product->name,     product->partNumber, product->version,
                                      product->serialNumber, product->assetTag, product->fruFileId};
    texts.insert(texts.end(), product->extra.begin(), product->extra.end());
    return texts;
}

void expectFruText(const std::string& field) {
    expect(field.size() <= IPMI_FRU_AREA_STRING_MAX, "a FRU field longer than a FRU string");
    expect(std::all_of(field.begin(), field.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
           [&] { return "a FRU field that is not printable ASCII: " + field; });
    expect(field.empty() || (field.front() != ' ' && field.back() != ' '), "a FRU field with blanks at its ends");
}

void expectChassisType(const std::string& type) {
    constexpr std::string_view kUnknown = "Unknown (";
    if (type.starts_with(kUnknown)) {
        expect(type.size() > kUnknown.size() + 1 && type.back() == ')', [&] { return "a chassis type " + type; });
        return;
    }
    bool known = false;
    for (unsigned code = IPMI_FRU_CHASSIS_TYPE_OTHER; code <= IPMI_FRU_CHASSIS_TYPE_BLADE_ENCLOSURE; ++code) {
        known = known || type == ipmi_fru_chassis_types[code];
    }
    expect(known, [&] { return "a chassis type that is neither a name nor unknown: " + type; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One context without a device for every input: parsing only.
    static const ipmi_fru_ctx_t fru = ipmi_fru_ctx_create(nullptr);
    expect(fru != nullptr, "no FRU context");
    spfw::fuzz::FuzzInput input(data, size);
    const auto product = input.part();
    const auto board = input.part();
    const auto chassis = input.part();

    const FruInventory all = torvin::spdriver::decodeFruAreas(fru, product, board, chassis);
    const FruInventory fromProduct = torvin::spdriver::decodeFruAreas(fru, product, {});
    const FruInventory fromBoard = torvin::spdriver::decodeFruAreas(fru, {}, board);
    const FruInventory fromChassis = torvin::spdriver::decodeFruAreas(fru, {}, {}, chassis);
    const auto both = fieldsOf(all), productFields = fieldsOf(fromProduct), boardFields = fieldsOf(fromBoard);
    for (std::size_t i = 0; i < both.size(); ++i) {
        expectFruText(both[i]);
        expect(both[i] == (productFields[i].empty() ? boardFields[i] : productFields[i]),
               "a FRU field not from the product area where it has one, else the board's");
    }
    expect(textsOf(all.chassis) == textsOf(fromChassis.chassis) && textsOf(all.board) == textsOf(fromBoard.board) &&
               textsOf(all.product) == textsOf(fromProduct.product),
           "an area that decodes otherwise beside the others than alone");
    for (const auto& texts : {textsOf(all.chassis), textsOf(all.board), textsOf(all.product)}) {
        for (const std::string& text : texts) expectFruText(text);
    }
    if (all.chassis) expectChassisType(all.chassis->type);
    if (all.board && all.board->manufactured) {
        const std::int64_t made = *all.board->manufactured;
        expect(made > kFruEpoch && made <= kLastFruTime,
               [&] { return "a board manufacturing time outside 1996 + 2^24 minutes: " + std::to_string(made); });
    }
    return 0;
}
