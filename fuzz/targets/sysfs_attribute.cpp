// A sysfs attribute (idVendor, product, serial, ...): the input is the file's
// bytes. readSysfsAttribute reads at most kMaxSysfsAttribute of them, drops
// trailing newlines and makes the rest valid UTF-8: valid as EscapedText's
// own decoder judges it, unchanged where it was valid, and the character
// counting and cutting of the output agree with each other.
#include "FuzzHost.h"
#include "MemoryFile.h"
#include "Utf8Check.h"
#include "live/SysfsAttribute.h"
#include "text/Utf8Text.h"

using spfw::fuzz::isValidUtf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using spfw::fuzz::expect;
    const spfw::fuzz::MemoryFile file(data, size);
    const auto text = torvin::cli::readSysfsAttribute(file.path());
    expect(text.has_value(), "a regular file was not read");

    std::string read(reinterpret_cast<const char*>(data), std::min(size, torvin::cli::kMaxSysfsAttribute));
    while (!read.empty() && read.back() == '\n') read.pop_back();
    expect(isValidUtf8(*text), "the attribute's text is not valid UTF-8");
    expect(!isValidUtf8(read) || *text == read, "valid UTF-8 was changed");
    expect(torvin::cli::validUtf8(*text) == *text, "making a valid text valid changed it");
    expect(text->empty() || text->back() != '\n', "a trailing newline was kept");

    const std::size_t characters = torvin::cli::characterCount(*text);
    expect(torvin::cli::firstCharacters(*text, characters) == *text, "the text's own length cuts it");
    const std::string half = torvin::cli::firstCharacters(*text, characters / 2);
    expect(text->compare(0, half.size(), half) == 0 && torvin::cli::characterCount(half) == characters / 2 &&
               isValidUtf8(half),
           "cutting the text to half its characters did not give its first half");
    return 0;
}
