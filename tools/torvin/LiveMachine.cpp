/*
 * Prepares the libraries for a live run: it selects the SMBIOS source, derives the machine type
 * from the structures read there, and gives the service processor and the host configuration their
 * default-constructed state.
 */
#include "LiveMachine.h"

#include "MachineTypeFromSmbios.h"
#include "smbios/SmbiosSource.h"
#include "spdriver/SimulatedServer.h"
#include "torvin/TRootObject.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace torvin::cli {

void useLiveMachine(const std::optional<std::filesystem::path>& smbiosDump) {
    torvin::smbios::Source source = torvin::smbios::Sysfs{};
    if (smbiosDump) source = torvin::smbios::DumpFile{*smbiosDump};
    torvin::smbios::setSource(source);

    std::string problem;
    // A read problem is logged and does not stop the run; the machine type is then derived from
    // whatever structures came back.
    const auto structures = torvin::smbios::readAllStructures(source, problem);
    if (!problem.empty()) NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(1, "torvin: SMBIOS: " + problem);
    torvin::core::setMachineType(machineTypeFromSmbios(structures));

    // Linux has no service-processor driver; the SP library answers as a
    // server without one.
    torvin::spdriver::useSimulatedServer(torvin::spdriver::SimulatedServer{});
    torvin::core::ObjectManager::instance().configure(torvin::core::HostConfig{});
}

}  // namespace torvin::cli
