/*
 * Keeps one process-wide machine type string that the host sets or clears and GetMachineTypeFromID
 * returns as a copy; until it is set, it is empty.
 */
#include "torvin/TOSSpecific.h"
#include "torvincore/PluginHost.h"

namespace torvin::core {

namespace {
std::string& configuredMachineType() {
    static std::string type;
    return type;
}
}  // namespace

void setMachineType(const std::string& machineType) { configuredMachineType() = machineType; }
void clearMachineType() { configuredMachineType().clear(); }

}  // namespace torvin::core

namespace NVeltroTorvin20 {

std::string TOSSpecific::GetMachineTypeFromID() { return torvin::core::configuredMachineType(); }

}  // namespace NVeltroTorvin20
