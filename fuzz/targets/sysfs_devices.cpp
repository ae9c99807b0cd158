// The sysfs walkers: the input describes a small tree of folders, attribute
// files, symbolic links and FIFOs (support/SysfsTree.h), laid out under a
// machine root on tmpfs, and usbDeviceInstances and tapeDriveInstances walk
// its sys/. Neither may block, throw or leave the tree; every instance has
// its properties in order, a DeviceID whose fields cannot run into each
// other, and valid UTF-8 texts; no walk gives more than the entries it lists.
#include <algorithm>

#include "FuzzHost.h"
#include "SysfsTree.h"
#include "Utf8Check.h"
#include "live/TapeDrives.h"
#include "live/UsbDevices.h"

namespace {

namespace fs = std::filesystem;
using spfw::fuzz::expect;

std::size_t entryCount(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

std::vector<std::string> texts(const torvin::core::NeighbourInstance& instance,
                               const std::vector<std::string>& expectedNames) {
    expect(instance.size() == expectedNames.size(), "an instance with another number of properties");
    std::vector<std::string> values;
    for (std::size_t i = 0; i < instance.size(); ++i) {
        expect(instance[i].first == expectedNames[i], [&] { return "a property out of order: " + instance[i].first; });
        values.push_back(instance[i].second.ToString());
        expect(spfw::fuzz::isValidUtf8(values.back()), [&] { return instance[i].first + " is not valid UTF-8"; });
    }
    return values;
}

bool isUpperHex4(const std::string& text, std::size_t at) {
    return text.size() >= at + 4 && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                                                text.begin() + static_cast<std::ptrdiff_t>(at + 4), [](char c) {
                                                    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
                                                });
}

// A field as deviceIdField leaves it: printable ASCII without its separators.
bool isIdField(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c > 0x20 && c < 0x7F && c != ',' && c != '&' && c != '\\'; });
}

// The paths walked, the same for every input: the tree's root stays.
struct Walked {
    fs::path sysfs;
    fs::path usbDevices = sysfs / "bus" / "usb" / "devices";
    fs::path tapes = sysfs / "class" / "scsi_tape";
};

void checkUsbDevices(const Walked& walked) {
    const auto devices = torvin::cli::usbDeviceInstances(walked.sysfs);
    expect(devices.size() <= entryCount(walked.usbDevices), "more USB devices than entries in bus/usb/devices");
    for (const auto& device : devices) {
        const auto values = texts(device, {"DeviceID", "Description", "Manufacturer"});
        const std::string& id = values[0];
        // USB\VID_XXXX&PID_XXXX\instance
        expect(id.compare(0, 8, "USB\\VID_") == 0 && isUpperHex4(id, 8) && id.compare(12, 5, "&PID_") == 0 &&
                   isUpperHex4(id, 17) && id.size() > 21 && id[21] == '\\' && isIdField(id.substr(22)),
               [&] { return "a USB DeviceID out of shape: " + id; });
    }
}

void checkTapeDrives(const Walked& walked) {
    const auto scan = torvin::cli::tapeDriveInstances(walked.sysfs);
    const auto listed = entriesOf(walked.tapes);
    // A class folder that cannot be listed is one skipped entry of its own.
    expect(scan.instances.size() + scan.skipped.size() <= std::max<std::size_t>(listed.size(), 1),
           "more tape drives than entries in class/scsi_tape");
    std::string previous;
    for (const auto& drive : scan.instances) {
        const auto values = texts(drive, {"DeviceID", "Name", "Description"});
        const std::string& id = values[0];
        const std::string& name = values[1];
        expect(
            name.compare(0, 5, "/dev/") == 0 && std::find(listed.begin(), listed.end(), name.substr(5)) != listed.end(),
            [&] { return "a tape drive named after no entry: " + name; });
        expect(previous < name, "tape drives out of name order or twice");
        previous = name;
        expect(!values[2].empty(), "a tape drive without a description");
        expect(id.rfind("USBSTOR\\SEQUENTIAL&VEN_", 0) == 0 || id.rfind("SCSI\\SEQUENTIAL&VEN_", 0) == 0,
               [&] { return "a tape DeviceID out of shape: " + id; });
        // VEN_ PROD_ REV_ and the instance: three '&', two '\' in all.
        expect(std::count(id.begin(), id.end(), '&') == 3 && std::count(id.begin(), id.end(), '\\') == 2,
               [&] { return "a tape DeviceID whose fields run into each other: " + id; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static spfw::fuzz::SysfsTree tree;
    static const Walked walked{tree.root() / "sys"};
    tree.lay(data, size);
    checkUsbDevices(walked);
    checkTapeDrives(walked);
    return 0;
}
