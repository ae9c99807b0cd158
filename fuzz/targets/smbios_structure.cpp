// One SMBIOS structure as the library copies it into a read buffer: the input
// is the buffer. A structure is found exactly when the length byte lies
// between 4 and the buffer's size and a string set ends (a NUL right after the
// formatted area, or an empty string after the last) inside the buffer; its
// fields are the buffer's bytes, read only inside the formatted area, and its
// strings are the set's, in order, with every byte that is not printable
// ASCII shown as '.', and a number past them is a bad index.
#include <stdexcept>
#include <string>

#include "FuzzHost.h"
#include "smbios/SmbiosStructure.h"

namespace {

using spfw::fuzz::expect;
using serverinventory::SmbiosStructure;

// Whether a string set ends inside the buffer after a formatted area of
// `length` bytes: at its first byte, or with two NULs in a row.
bool stringSetEnds(const std::uint8_t* data, std::size_t size, std::size_t length) {
    if (length < size && data[length] == 0) return true;
    for (std::size_t at = length; at + 1 < size; ++at) {
        if (data[at] == 0 && data[at + 1] == 0) return true;
    }
    return false;
}

char shown(std::uint8_t byte) { return byte < 0x20 || byte >= 0x7F ? '.' : static_cast<char>(byte); }

void checkFormattedArea(const SmbiosStructure& s, const std::uint8_t* data) {
    expect(s.type() == data[0] && s.length() == data[1] && s.handle() == (data[2] | data[3] << 8),
           "the header is not the buffer's first four bytes");
    for (std::size_t at = 0; at < s.length(); ++at) expect(s.byteAt(at) == data[at], "a field is not the buffer's byte");
    expect(s.holds(s.length()) && !s.holds(s.length() + 1u), "holds() disagrees with the length byte");
    bool refused = false;
    try {
        (void)s.bytesAt(s.length(), 1);
    } catch (const std::out_of_range&) {
        refused = true;
    }
    expect(refused, "bytes past the formatted area were given");
}

// The strings, shown as text() shows them, are the set's bytes from the end
// of the formatted area, each ended by its NUL; a number past them is a bad
// index.
void checkStrings(const SmbiosStructure& s, const std::uint8_t* data, std::size_t size) {
    expect(s.text(0) == "Not Specified", "string 0 is not \"Not Specified\"");
    std::size_t at = s.length();
    unsigned number = 1;
    for (; number <= 255 && at < size && data[at] != 0; ++number) {
        const std::string text = s.text(static_cast<std::uint8_t>(number));
        for (char c : text) {
            expect(at < size && shown(data[at]) == c, "a string is not the set's bytes");
            ++at;
        }
        expect(at < size && data[at] == 0, "a string does not end at its NUL");
        ++at;
    }
    // The first number past the set and the last one there is: checking all
    // between would cost most of the target's time and find nothing more.
    for (const unsigned past : {number, 255u}) {
        if (past > 255) break;
        expect(s.text(static_cast<std::uint8_t>(past)) == "<BAD INDEX>", "a string number past the set is not a bad index");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto structure = SmbiosStructure::parse(std::span(data, size));
    const bool whole = size >= 4 && data[1] >= 4 && data[1] <= size && stringSetEnds(data, size, data[1]);
    expect(structure.has_value() == whole, whole ? "a whole structure was refused" : "a broken structure was taken");
    if (!structure) return 0;
    checkFormattedArea(*structure, data);
    checkStrings(*structure, data, size);
    return 0;
}
