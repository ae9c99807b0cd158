// The BMC address parser (--bmc HOST[:PORT]): an address it takes names a
// host without blanks or controls and a port other than 0, and reads the same
// when written back; anything else is refused with BmcConfigError.
#include "FuzzHost.h"
#include "spdriver/BmcConnection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    torvin::spdriver::BmcAddress address;
    try {
        address = torvin::spdriver::parseBmcAddress(text);
    } catch (const torvin::spdriver::BmcConfigError&) {
        return 0;
    }
    spfw::fuzz::expect(!address.host.empty(), "an address without a host");
    spfw::fuzz::expect(address.port != 0, "an address with port 0");
    for (const char c : address.host) {
        spfw::fuzz::expect(static_cast<unsigned char>(c) > 0x20 && c != 0x7F, "a host with a blank or a control");
    }
    const bool ipv6 = address.host.find(':') != std::string::npos;
    const std::string again = (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
    const auto reread = torvin::spdriver::parseBmcAddress(again);
    spfw::fuzz::expect(reread.host == address.host && reread.port == address.port, "an address reads back changed");
    return 0;
}
