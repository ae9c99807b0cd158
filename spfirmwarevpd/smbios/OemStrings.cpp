#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "plugin/Products.h"
#include "plugin/SPFirmwareVpd.h"
#include "smbios/SmbiosWalk.h"
#include "torvin/TOSSpecific.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::TOSSpecific;

constexpr int kOemStringsType = 11;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kWindowSize = 1024;
// A string of up to 99 characters and its NUL; getBIDString cuts longer ones.
constexpr int kStringBufferSize = 100;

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

// Strings are taken from a 1024-byte window after the formatted area. A string
// that does not end inside the window is skipped, as getBIDString leaves the
// zeroed buffer untouched for it; a string longer than 99 characters is cut
// to its first 99. A structure too short to hold the count adds nothing.
void SPFirmwareVpd::getType11(unsigned& status) {
    static const std::string kEntering = "Entering SPFirmwareVpd::getType11()";
    log(3, kEntering);
    static const WalkMessages messages{"getType11: Unable to open SMBIOS lib error = ",
                                       "SMBIOSInfo::getSMBIOSInfo - read all smbios structures available for type 11",
                                       "Exiting SPFirmwareVpd::getType11()"};
    // Reused for every string: a string whose key is already kept costs no allocation.
    std::string key;
    std::string value;
    const auto visit = [&](unsigned, const std::uint8_t* structure) {
        const auto header = leadingBytes<kCountOffset + 1>(structure);
        const int count = header[kCountOffset];
        const auto window = stringWindow<kWindowSize>(structure);
        // Each string is read as the first of what follows the one before,
        // so the window is scanned once, not once a string.
        std::size_t at = 0;
        for (int number = 1; number <= count; ++number) {
            char text[kStringBufferSize] = {};
            // A string that is not there ends the string set for every
            // higher number too: a count byte of 255 over two strings must
            // not scan the window 255 times.
            const std::uint8_t* const from = window.data() + at;
            if (!TOSSpecific::getBIDString(from, text, static_cast<int>(kWindowSize - at), 1, kStringBufferSize)) break;
            // getBIDString found the string's NUL inside the window.
            at += static_cast<std::size_t>(static_cast<const std::uint8_t*>(std::memchr(from, 0, kWindowSize - at)) -
                                           from) +
                  1;
            const std::string_view oem(text);
            if (isBlank(oem)) continue;
            // The first string of a key stays.
            key.assign(productKey(oem));
            if (OemStringMap.find(key) != OemStringMap.end()) continue;
            value.assign(oem);
            TOSSpecific::removeNonAlpaNumeric(value);
            OemStringMap.emplace(key, value);
        }
        return WalkNext::Read;
    };
    status = walkStructures(kOemStringsType, messages, visit, [] {});
}

}  // namespace spfirmwarevpd
