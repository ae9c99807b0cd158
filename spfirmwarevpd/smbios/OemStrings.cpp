#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "smbios/OemStringList.h"
#include "smbios/SmbiosWalk.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::TOSSpecific;

constexpr int kOemStringsType = 11;

// Product strings recognised anywhere in an OEM string, with the key they are
// kept under. The first match wins; the Marrow adapter has a rule of its own.
struct ProductKey {
    std::string_view contained;
    std::string_view key;  // empty: the Marrow adapter's rule
};
const ProductKey kProductKeys[] = {
    {kDiagnosticsProduct, kDiagnosticsProduct},
    {kTessalSp, kTessalSp},
    {"Veltro Tessal Systems Management Processor", kTessalSp},
    {kMarrowAdapter, {}},
    {kKelvarSp, kKelvarSp},
    {"Veltro Kelvar Systems Management Processor", kKelvarSp},
};

// A Marrow adapter string names its adapter before the first "-"; what
// follows is its firmware, which must not split one adapter into several keys.
std::string_view marrowKey(std::string_view oem) {
    const std::size_t dash = oem.find('-');
    return dash == std::string_view::npos ? kMarrowAdapter : oem.substr(0, dash);
}

std::string_view productKey(std::string_view oem) {
    for (const ProductKey& product : kProductKeys) {
        if (oem.find(product.contained) == std::string_view::npos) continue;
        return !product.key.empty() ? product.key : marrowKey(oem);
    }
    return oem;
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// Each OEM string that is not blank is kept under its product key; the first
// string of a key stays.
void SPFirmwareVpd::getType11(unsigned& status) {
    static const std::string kEntering = "Entering SPFirmwareVpd::getType11()";
    log(3, kEntering);
    static const WalkMessages messages{"getType11: Unable to open SMBIOS lib error = ",
                                       "SMBIOSInfo::getSMBIOSInfo - read all smbios structures available for type 11",
                                       "Exiting SPFirmwareVpd::getType11()"};
    const auto visit = [this](unsigned, const std::uint8_t* structure) {
        for (std::string& oem : readOemStrings(structure)) {
            if (isBlank(oem)) continue;
            std::string key(productKey(oem));
            if (OemStringMap.find(key) != OemStringMap.end()) continue;
            TOSSpecific::removeNonAlpaNumeric(oem);
            OemStringMap.emplace(std::move(key), std::move(oem));
        }
        return WalkNext::Read;
    };
    status = walkStructures(kOemStringsType, messages, visit, [] {});
}

}  // namespace spfirmwarevpd
