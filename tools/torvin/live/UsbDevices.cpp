#include "live/UsbDevices.h"

#include <algorithm>
#include <cctype>

#include "live/DeviceIdText.h"
#include "live/SysfsAttribute.h"

namespace torvin::cli {

namespace {

bool isUsbId(const std::string& text) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(),
                                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<core::NeighbourInstance> usbDeviceInstances(const std::filesystem::path& sysfs) {
    std::vector<std::filesystem::path> devices;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(sysfs / "bus" / "usb" / "devices", ec), end; !ec && it != end;
         it.increment(ec)) {
        devices.push_back(it->path());
    }
    std::sort(devices.begin(), devices.end());

    std::vector<core::NeighbourInstance> out;
    for (const auto& device : devices) {
        const auto vendor = readSysfsAttribute(device / "idVendor");
        const auto product = readSysfsAttribute(device / "idProduct");
        if (!vendor || !product || !isUsbId(*vendor) || !isUsbId(*product)) continue;
        const auto serial = readSysfsAttribute(device / "serial");
        const std::string instance = serial && !serial->empty() ? *serial : device.filename().string();
        const auto productName = readSysfsAttribute(device / "product");
        const auto manufacturer = readSysfsAttribute(device / "manufacturer");
        out.push_back({
            {"DeviceID", "USB\\VID_" + upper(*vendor) + "&PID_" + upper(*product) + "\\" + deviceIdField(instance)},
            {"Description", productName && !productName->empty()
                                ? *productName
                                : "USB device " + lower(*vendor) + ":" + lower(*product)},
            {"Manufacturer", manufacturer.value_or("")},
        });
    }
    return out;
}

}  // namespace torvin::cli
