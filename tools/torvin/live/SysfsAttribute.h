#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace torvin::cli {

// The most of an attribute file that is read. The longest value read here is
// a USB string descriptor: 126 UTF-16 units, at most 378 bytes of UTF-8.
constexpr std::size_t kMaxSysfsAttribute = 512;

// The text of a sysfs attribute such as idVendor or product: at most
// kMaxSysfsAttribute bytes, trailing newlines removed, made valid UTF-8.
// nullopt when the file is missing, unreadable or not a regular file (a FIFO
// or a device never blocks the walk).
std::optional<std::string> readSysfsAttribute(const std::filesystem::path& file);

// The folder torvin reads as / on a live machine (sys/, dev/ below it):
// $TORVIN_ROOT when set (a copy of another machine's files, or a test's
// tree), else /.
std::filesystem::path machineRoot();
// machineRoot()/sys.
std::filesystem::path sysfsRoot();

}  // namespace torvin::cli
