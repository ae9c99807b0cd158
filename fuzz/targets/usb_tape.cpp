// USB device instance identifiers: the input is the DeviceID a tape drive
// neighbour reports. parseUsbStorageId must take its fields from the text, and
// getUSBTapeFirmware must deliver at most the one element, with that revision.
#include "FuzzHost.h"
#include "peripherals/UsbStorageId.h"
#include "torvincore/ObjectManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string deviceId(reinterpret_cast<const char*>(data), size);
    const auto id = spfirmwarevpd::parseUsbStorageId(deviceId);
    for (const std::string* field : {&id.vendor, &id.product, &id.revision}) {
        spfw::fuzz::expect(deviceId.find(*field) != std::string::npos, "a field is not part of the identifier");
    }

    torvin::core::HostConfig host;
    host.classes["VeltroSG_TapeDrive"] = {{{"DeviceID", NVeltroTorvin20::TCIMValue(deviceId)}}};
    const spfw::fuzz::InputHost inputHost({}, {}, std::move(host));
    spfw::fuzz::Plugin plugin;
    auto& om = torvin::core::ObjectManager::instance();
    om.beginQuery();
    plugin->getUSBTapeFirmware(plugin.ns());
    const auto delivered = om.endQuery().instances;
    const bool reported = id.usbStorage && id.hasRevision && !id.revision.empty();
    spfw::fuzz::expect(delivered.size() == (reported ? 1u : 0u),
                       "the tape drive was not reported as its identifier says");
    for (const auto& element : delivered) {
        spfw::fuzz::expect(element->properties().front().value.ToString() == id.revision,
                           "the tape firmware version is not the identifier's revision");
    }
    return 0;
}
