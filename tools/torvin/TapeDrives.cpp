/*
 * Builds one DeviceID, Name and Description instance for each SCSI tape drive that sysfs lists.
 * Names are gathered and sorted first, then each one's device link is resolved to the real device
 * directory, from which the vendor, model and revision are read. A walk up from that directory
 * decides whether the identifier takes the USBSTOR or the SCSI form.
 */
#include "TapeDrives.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "DeviceIdText.h"
#include "SysfsAttribute.h"

namespace torvin::cli {

namespace {

namespace fs = std::filesystem;

// Far more than a device path has (PCI bridges, hubs, host, target, LUN).
constexpr int kMaxAncestors = 64;

// Accepts st0 and st12 but not nst0, st0a or a bare "st"; the size test is needed because all_of
// is true for an empty range.
bool isTapeName(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "st") == 0 && std::all_of(name.begin() + 2, name.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Compares whole path components, so /sys2/x is not inside /sys. Nothing is resolved here, so both
// paths must already be canonical. A root counts as inside itself.
bool isInside(const fs::path& path, const fs::path& root) {
    const auto [end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return end == root.end();
}

// The USB device above a SCSI device, if one is, without leaving sysfs.
std::optional<fs::path> usbDeviceAbove(const fs::path& scsiDevice, const fs::path& sysfs) {
    fs::path dir = scsiDevice.parent_path();
    for (int depth = 0; depth < kMaxAncestors && dir != sysfs && isInside(dir, sysfs); ++depth) {
        if (fs::exists(dir / "idVendor")) return dir;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

}  // namespace

std::vector<core::NeighbourInstance> tapeDriveInstances(const fs::path& sysfsRoot) {
    std::error_code ec;
    const fs::path sysfs = fs::canonical(sysfsRoot, ec);
    if (ec) return {};
    std::vector<std::string> names;
    // A class directory that cannot be opened sets ec and gives an end iterator, so the result is
    // then empty.
    for (const auto& entry : fs::directory_iterator(sysfs / "class" / "scsi_tape", ec)) {
        if (isTapeName(entry.path().filename().string())) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the output repeatable. It sorts as text, so
    // st10 comes before st2.
    std::sort(names.begin(), names.end());

    std::vector<core::NeighbourInstance> out;
    for (const std::string& name : names) {
        // The link must be resolved, because the walk to a USB device needs the parents of the
        // real directory, not those of the class entry.
        const fs::path device = fs::canonical(sysfs / "class" / "scsi_tape" / name / "device", ec);
        // A link out of sysfs is no device of this machine.
        if (ec || !isInside(device, sysfs)) continue;
        const std::string vendor = readSysfsAttribute(device / "vendor").value_or("");
        const std::string model = readSysfsAttribute(device / "model").value_or("");
        const std::string rev = readSysfsAttribute(device / "rev").value_or("");
        const std::string fields = "SEQUENTIAL&VEN_" + deviceIdField(vendor) + "&PROD_" + deviceIdField(model) +
                                   "&REV_" + deviceIdField(rev) + "\\";
        std::string deviceId;
        if (const auto usb = usbDeviceAbove(device, sysfs)) {
            // Without a serial the USB device's directory name stands in, so the instance part is
            // still filled.
            const auto serial = readSysfsAttribute(*usb / "serial");
            deviceId =
                "USBSTOR\\" + fields + deviceIdField(serial && !serial->empty() ? *serial : usb->filename().string());
        } else {
            deviceId = "SCSI\\" + fields + deviceIdField(device.filename().string());
        }
        // The outer trim drops the joining blank when vendor or model is empty.
        std::string description = trimmed(trimmed(vendor) + " " + trimmed(model));
        out.push_back({
            {"DeviceID", deviceId},
            {"Name", "/dev/" + name},
            {"Description", description.empty() ? std::string("Tape drive") : description},
        });
    }
    return out;
}

}  // namespace torvin::cli
