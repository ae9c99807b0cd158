// A SCSI device's unit serial number page (the kernel's vpd_pg80) and its wwid
// text: the input is the file's bytes. The serial lies within the page's
// stated length and the bytes the file holds, has no blank or NUL at either
// end, and a page that is not page 80h or is cut short gives none; a world
// wide name is naa. or eui. and hex digits in lower case.
#include <cctype>
#include <string_view>

#include "FuzzHost.h"
#include "linux/ScsiDisks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using spfw::fuzz::expect;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const auto serial = serverinventory::linux_machine::unitSerialNumber(page);
    if (serial) {
        expect(size >= 4 && data[1] == 0x80, "a serial from a page that is not page 80h");
        const std::size_t length = (std::size_t{data[2]} << 8) | data[3];
        expect(length <= size - 4 && serial->size() <= length, "the serial runs past the page");
        expect(page.substr(4, length).find(*serial) != std::string_view::npos, "the serial is not the page's");
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
        expect(serial->empty() || (!blank(serial->front()) && !blank(serial->back())), "the serial keeps a blank");
    } else {
        expect(size < 4 || data[1] != 0x80 || ((std::size_t{data[2]} << 8) | data[3]) > size - 4,
               "a whole page 80h gave no serial");
    }
    if (const auto wwn = serverinventory::linux_machine::worldWideName(page)) {
        expect(wwn->size() > 4 && (wwn->starts_with("naa.") || wwn->starts_with("eui.")), "not a world wide name");
        for (std::size_t i = 4; i < wwn->size(); ++i) {
            const unsigned char c = static_cast<unsigned char>((*wwn)[i]);
            expect(std::isxdigit(c) != 0 && std::isupper(c) == 0, "a world wide name holds more than lower-case hex");
        }
    }
    return 0;
}
