#pragma once
#include <string>
#include <vector>

namespace serverinventory::linux_machine {

// One network interface backed by a device, with what its driver tells
// through the ethtool driver-information request.
struct NetworkAdapter {
    std::string name;             // eth0, enp0s2
    std::string driver;           // e1000e
    std::string firmwareVersion;  // as the driver gives it; empty or "N/A" where it has none
    std::string busAddress;       // bus_info: "0000:00:02.0" for a PCI device
};

// The interfaces of sys/class/net that have a device (a "device" folder with
// its uevent: virtual interfaces have none), in name order. An interface
// whose driver gives no information is left out; one whose answer cannot be
// read too (the host tells of it).
std::vector<NetworkAdapter> readNetworkAdapters();

}  // namespace serverinventory::linux_machine
