/*
 * Turns the numbered sysfs folders of the resource table into records, reading each attribute as
 * text and passing it through one of two strict parsers, for 32-bit numbers and for GUIDs. Class
 * and version decide whether an entry is kept; type and lowest supported version may be missing
 * without losing it.
 */
#include "linux/EsrtEntries.h"

#include <cctype>
#include <charconv>

#include "linux/MachineText.h"

namespace serverinventory::linux_machine {

std::optional<std::uint32_t> unsignedNumber(std::string_view text) {
    int base = 10;
    // "0x1F" becomes "1F" in base 16 and gives 31. A bare "0x" is too short for this branch, so it
    // is read as decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<std::string> guidText(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string guid(text);
    for (std::size_t i = 0; i < guid.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const unsigned char c = static_cast<unsigned char>(guid[i]);
        // Positions 8, 13, 18 and 23 must hold a dash, and the other 32 a hexadecimal digit.
        if (dash ? c != '-' : std::isxdigit(c) == 0) return std::nullopt;
        guid[i] = static_cast<char>(std::tolower(c));
    }
    return guid;
}

std::vector<EsrtEntry> readEsrtEntries() {
    const std::string entries = "sys/firmware/efi/esrt/entries";
    std::vector<EsrtEntry> found;
    for (const std::string& name : entriesStartingWith(entries, "entry")) {
        const std::string folder = entries + "/" + name + "/";
        const auto number = [&](const char* attribute) -> std::optional<std::uint32_t> {
            const auto text = attributeText(folder + attribute);
            return text ? unsignedNumber(*text) : std::nullopt;
        };
        const auto classText = attributeText(folder + "fw_class");
        const auto guid = classText ? guidText(*classText) : std::nullopt;
        const auto version = number("fw_version");
        if (!guid || !version) continue;
        // An unreadable type becomes 0, the unknown type, while a missing lowest version stays
        // nullopt so that it differs from a real 0.
        found.push_back(EsrtEntry{name, *guid, number("fw_type").value_or(0), *version,
                                  number("lowest_supported_fw_version")});
    }
    return found;
}

}  // namespace serverinventory::linux_machine
