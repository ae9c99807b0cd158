/*
 * Builds pieces of a sysfs tree under root() with real folders, small attribute files and
 * directory symlinks. A tape can hang below the path usbDevice returns, which gives it a USB
 * parent.
 */
#include "FakeSysfs.h"

#include "TempDir.h"

namespace spfw::test {

namespace fs = std::filesystem;

void FakeSysfs::smbiosTable() {
    const fs::path table = fs::path(SPFW_TEST_DATA_DIR) / "smbios/sysfs/jcreek-lenovo-2347a49";
    fs::create_directories(root() / "firmware/dmi/tables");
    // copy_file throws when the target exists, so this can run only once for a tree.
    for (const char* file : {"smbios_entry_point", "DMI"})
        fs::copy_file(table / file, root() / "firmware/dmi/tables" / file);
}

fs::path FakeSysfs::usbDevice(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& attributes) {
    const fs::path device = root() / "devices/pci0000:00/0000:00:14.0/usb1" / name;
    fs::create_directories(device);
    for (const auto& [file, text] : attributes) writeFile(device / file, text);
    fs::create_directories(root() / "bus/usb/devices");
    fs::create_directory_symlink(device, root() / "bus/usb/devices" / name);
    return device;
}

void FakeSysfs::tape(const std::string& name, const fs::path& parent, const std::string& address,
                     const std::string& vendor, const std::string& model, const std::string& rev) {
    // The target folder is the address without its last part: "0:0:1:0" gives
    // host0/target0:0:1/0:0:1:0. The host folder is host0 whatever the address says.
    const fs::path device = parent / ("host0/target" + address.substr(0, address.rfind(':'))) / address;
    writeFile(device / "vendor", vendor);
    writeFile(device / "model", model);
    writeFile(device / "rev", rev);
    link(name, device);
}

void FakeSysfs::link(const std::string& name, const fs::path& device) {
    fs::create_directories(root() / "class/scsi_tape" / name);
    // The link is made without looking at device, so the target need not exist.
    fs::create_directory_symlink(device, root() / "class/scsi_tape" / name / "device");
}

}  // namespace spfw::test
