#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace spfw::test {

// A machine's root folder for TORVIN_ROOT, with a sysfs tree laid out as
// Linux lays it out, as far as torvin reads it.
class FakeSysfs {
public:
    const std::filesystem::path& machine() const { return dir_.path(); }
    std::filesystem::path root() const { return dir_ / "sys"; }

    // A real machine's SMBIOS table where sysfs publishes it.
    void smbiosTable();
    // A USB device under the controller, linked from bus/usb/devices.
    std::filesystem::path usbDevice(const std::string& name,
                                    const std::vector<std::pair<std::string, std::string>>& attributes);
    // A tape drive's SCSI device under `parent`, and its class entries.
    void tape(const std::string& name, const std::filesystem::path& parent, const std::string& address,
              const std::string& vendor, const std::string& model, const std::string& rev);
    // A class entry whose device link points anywhere.
    void link(const std::string& name, const std::filesystem::path& device);

private:
    TempDir dir_;
};

}  // namespace spfw::test
