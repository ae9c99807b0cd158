/*
 * Lists the network interfaces that stand on a device by joining the sysfs folder listing with one
 * driver request per interface name.
 */
#include "linux/NetworkAdapters.h"

#include "linux/MachineText.h"
#include "torvin/TMachine.h"

namespace serverinventory::linux_machine {

using NVeltroTorvin20::EMachineStatus;
using NVeltroTorvin20::TMachine;

std::vector<NetworkAdapter> readNetworkAdapters() {
    std::vector<NetworkAdapter> adapters;
    for (const std::string& name : entriesStartingWith("sys/class/net", "")) {
        // Only the file's presence counts, and its bytes are dropped. Testing it first spares
        // virtual interfaces the driver request.
        if (!fileBytes("sys/class/net/" + name + "/device/uevent", kMaxAttributeBytes)) continue;
        NVeltroTorvin20::TNetDriverInfo info = TMachine::NetDriverInfo(name);
        if (info.status != EMachineStatus::ok) continue;
        adapters.push_back(NetworkAdapter{name, trimmed(info.driver), trimmed(info.firmwareVersion),
                                          trimmed(info.busInfo)});
    }
    return adapters;
}

}  // namespace serverinventory::linux_machine
