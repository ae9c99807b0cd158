// SDR records from a BMC's repository, in-band and over --bmc: the input is
// one record's bytes. fruLocatorOf names a FRU device only for a FRU Device
// Locator record (type 11h) whose own bytes say: a logical device, access
// address 20h, the primary channel; the device's ID is the record's, and its
// name printable ASCII.
#include <algorithm>

#include "FruLocatorRecord.h"
#include "FuzzHost.h"

namespace {

using spfw::fuzz::expect;

// Where the FRU Device Locator record keeps what the selection reads.
constexpr std::size_t kRecordType = 3, kAccessAddress = 5, kFruDeviceId = 6, kAccessFlags = 7, kChannel = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ipmi_sdr_ctx_t sdr = ipmi_sdr_ctx_create();
    expect(sdr != nullptr, "no SDR context");
    const auto locator = torvin::spdriver::fruLocatorOf(sdr, std::span(data, size));
    if (!locator) return 0;
    expect(size > kChannel, "a FRU device named by a record too short to hold one");
    expect(data[kRecordType] == 0x11, "a FRU device named by a record of another type");
    expect((data[kAccessAddress] & 0xFE) == 0x20, "a FRU device behind another controller than the BMC");
    expect((data[kAccessFlags] & 0x80) != 0, "a physical FRU device taken for a logical one");
    expect((data[kChannel] >> 4) == 0, "a FRU device on another channel than the primary one");
    expect(locator->id == data[kFruDeviceId], "a FRU device ID that is not the record's");
    const std::string& name = locator->name;
    expect(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
           "a FRU device name that is not printable ASCII: " + name);
    return 0;
}
