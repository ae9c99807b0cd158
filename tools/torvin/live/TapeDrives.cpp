/*
 * Walks the SCSI tape class in sysfs and builds one neighbour instance for each tape drive, with
 * an identifier that depends on whether a USB device lies above it. Names are collected and sorted
 * first; each device link is then resolved, checked to lie within sysfs, searched upwards for a
 * USB ancestor, and its attributes are read. The checks compare canonical paths, so the root is
 * resolved before anything else. A drive whose folders cannot be examined is put in the skipped
 * list and the walk goes on.
 */
#include "live/TapeDrives.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "live/DeviceIdText.h"
#include "live/SysfsAttribute.h"

namespace torvin::cli {

namespace {

namespace fs = std::filesystem;

// Far more than a device path has (PCI bridges, hubs, host, target, LUN).
constexpr int kMaxAncestors = 64;

bool isTapeName(const std::string& name) {
    // "st0" and "st12" pass; "nst0", "st0m" and a bare "st" do not, so the other device nodes of a
    // drive do not count as further drives.
    return name.size() > 2 && name.compare(0, 2, "st") == 0 && std::all_of(name.begin() + 2, name.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool isInside(const fs::path& path, const fs::path& root) {
    // Compares whole path components, so "/sys-old" is not inside "/sys". The root counts as
    // inside itself, and links or ".." are not resolved, so both paths must be canonical.
    const auto [end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return end == root.end();
}

// The USB device above a SCSI device, if one is, without leaving sysfs. An
// ancestor that cannot be looked at (a link loop, a folder the user may not
// read) leaves the answer open: ec says why.
std::optional<fs::path> usbDeviceAbove(const fs::path& scsiDevice, const fs::path& sysfs, std::error_code& ec) {
    fs::path dir = scsiDevice.parent_path();
    // The search starts at the parent and the nearest match wins. ec must come in clear: when the
    // loop does not run it is left as it was, and the caller takes an error there as a reason to
    // skip the drive.
    for (int depth = 0; depth < kMaxAncestors && dir != sysfs && isInside(dir, sysfs); ++depth) {
        if (fs::exists(dir / "idVendor", ec)) return dir;
        // exists leaves ec clear for a file that is merely missing, so this is a real failure and
        // must not pass for "not USB".
        if (ec) return std::nullopt;
        dir = dir.parent_path();
    }
    return std::nullopt;
}

}  // namespace

DeviceScan tapeDriveInstances(const fs::path& sysfsRoot) {
    std::error_code ec;
    const fs::path sysfs = fs::canonical(sysfsRoot, ec);
    // A root that cannot be resolved gives an empty scan with no problem noted.
    if (ec) return {};
    DeviceScan scan;
    std::vector<std::string> names;
    const fs::path tapes = sysfs / "class" / "scsi_tape";
    for (fs::directory_iterator it(tapes, ec), end; !ec && it != end; it.increment(ec)) {
        if (isTapeName(it->path().filename().string())) names.push_back(it->path().filename().string());
    }
    // A missing class folder just means no tape drives and is not reported.
    if (ec && ec != std::errc::no_such_file_or_directory)
        scan.skipped.push_back({tapes.string(), ec.message() + "; no tape drive read"});
    // Makes the result independent of the directory's order. The order is that of text, so st10
    // comes before st2.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const fs::path link = tapes / name / "device";
        const fs::path device = fs::canonical(link, ec);
        if (ec) {
            // An entry whose device link is missing or leads nowhere is passed over in silence;
            // other errors are reported.
            if (ec != std::errc::no_such_file_or_directory) {
                scan.skipped.push_back({"tape drive " + name, link.string() + ": " + ec.message() + "; skipped"});
            }
            continue;
        }
        // A link out of sysfs is no device of this machine.
        if (!isInside(device, sysfs)) continue;
        const auto usb = usbDeviceAbove(device, sysfs, ec);
        if (ec) {
            scan.skipped.push_back({"tape drive " + name, "a folder above " + device.string() +
                                                              " cannot be read: " + ec.message() + "; skipped"});
            continue;
        }
        // An attribute that cannot be read counts as empty and leaves its field blank, as in
        // "VEN_&PROD_", while the drive is still listed.
        const std::string vendor = readSysfsAttribute(device / "vendor").value_or("");
        const std::string model = readSysfsAttribute(device / "model").value_or("");
        const std::string rev = readSysfsAttribute(device / "rev").value_or("");
        const std::string fields = "SEQUENTIAL&VEN_" + deviceIdField(vendor) + "&PROD_" + deviceIdField(model) +
                                   "&REV_" + deviceIdField(rev) + "\\";
        std::string deviceId;
        if (usb) {
            const auto serial = readSysfsAttribute(*usb / "serial");
            deviceId =
                "USBSTOR\\" + fields + deviceIdField(serial && !serial->empty() ? *serial : usb->filename().string());
        } else {
            deviceId = "SCSI\\" + fields + deviceIdField(device.filename().string());
        }
        // The outer trim drops the joining blank when one part is empty: no vendor and model "ULT"
        // give " ULT", then "ULT".
        std::string description = trimmed(trimmed(vendor) + " " + trimmed(model));
        scan.instances.push_back({
            {"DeviceID", deviceId},
            {"Name", "/dev/" + name},
            {"Description", description.empty() ? std::string("Tape drive") : description},
        });
    }
    return scan;
}

}  // namespace torvin::cli
