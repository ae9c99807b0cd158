#pragma once
#include <string>

namespace torvin::cli {

// A text from SMBIOS, the SP or sysfs as a person can read it on one line:
// printable UTF-8 as it is, every other byte (control characters, bytes that
// are not UTF-8) as \xNN, so that different bytes never look the same.
std::string escapedText(const std::string& bytes);

}  // namespace torvin::cli
