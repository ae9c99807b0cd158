#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serverinventory::linux_machine {

// The most of one sysfs attribute that is read: the kernel gives an attribute
// one page.
constexpr std::size_t kMaxAttributeBytes = 4096;

// The text of a one-line attribute below the machine's root
// ("sys/class/nvme/nvme0/model"): trailing line ends removed, blanks and NULs
// at both ends trimmed (SCSI and NVMe texts are blank-padded fields).
// nullopt when the file is absent or cannot be read (the host tells the user
// of the latter).
std::optional<std::string> attributeText(const std::string& path);

// The raw bytes of a file, at most maxBytes; nullopt as above.
std::optional<std::string> fileBytes(const std::string& path, std::size_t maxBytes);

// The names in a folder below the machine's root that start with `prefix`,
// sorted as the kernel numbers them ("nvme2" before "nvme10"); empty when the
// folder is absent or cannot be read.
std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix);

// Blanks (space, tab, line ends) and NULs at both ends removed.
std::string trimmed(std::string_view text);

}  // namespace serverinventory::linux_machine
