/*
 * Cleans one text for use in a device identifier, cutting trailing blanks before the replacement
 * would turn them into underscores.
 */
#include "live/DeviceIdText.h"

namespace torvin::cli {

std::string deviceIdField(const std::string& text) {
    std::string field = text;
    while (!field.empty() && field.back() == ' ') field.pop_back();
    // "AB C  " has become "AB C" by now and leaves as "AB_C".
    for (char& c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == ',' || c == '&' || c == '\\') c = '_';
    }
    return field;
}

}  // namespace torvin::cli
