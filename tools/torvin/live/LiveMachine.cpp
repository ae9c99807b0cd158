/*
 * Sets process-wide state so that SMBIOS, the SP library, the object manager and two neighbour
 * classes are served from the running machine. useLiveMachine chooses the SMBIOS source and sets
 * it in the library, then reads the table for the machine type, and last configures the object
 * manager and registers the providers. The source must be set before the table is asked for, since
 * sourceTable() is not told which one to read.
 */
#include "live/LiveMachine.h"

#include "live/MachineTypeFromSmbios.h"
#include "live/SmbiosReadProblem.h"
#include "live/SysfsAttribute.h"
#include "live/TapeDrives.h"
#include "live/UsbDevices.h"
#include "run/InstallLayout.h"
#include "run/SourceProblems.h"
#include "spdriver/LiveBackend.h"
#include "torvin/TRootObject.h"
#include "torvincore/MachineSource.h"
#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace torvin::cli {

torvin::smbios::Source liveSmbiosSource(const std::optional<std::filesystem::path>& smbiosDump) {
    if (smbiosDump) return torvin::smbios::DumpFile{*smbiosDump};
#if defined(_WIN32)
    return torvin::smbios::FirmwareTable{};
#else
    return torvin::smbios::Sysfs{sysfsRoot() / "firmware" / "dmi" / "tables"};
#endif
}

const torvin::smbios::SourceTable& tableTellingProblems(const torvin::smbios::Source& source) {
    // The argument serves only to word the problem; a source other than the one set would put the
    // blame on the wrong file.
    const torvin::smbios::SourceTable& table = torvin::smbios::sourceTable();
    // A table read whole has nothing to tell, and finding the sample
    // profiles to point at is work a dump query need not do.
    if (!table.problem.empty()) {
        NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(1, "torvin: SMBIOS: " + table.problem);
        if (auto unread =
                smbiosReadProblem(source, table.problem, !table.structures.empty(), findInstallLayout().profileDir)) {
            reportSourceProblem(std::move(*unread));
        }
    }
    return table;
}

void useLiveMachine(const std::optional<std::filesystem::path>& smbiosDump) {
    const torvin::smbios::Source source = liveSmbiosSource(smbiosDump);
    torvin::smbios::setSource(source);
    // A table read only in part still gives its structures here, so the machine type may be found
    // although a problem was reported.
    torvin::core::setMachineType(machineTypeFromSmbios(tableTellingProblems(source).structures));

    auto& om = torvin::core::ObjectManager::instance();
    om.configure(torvin::core::HostConfig{});
    torvin::spdriver::useLiveBackend(torvin::spdriver::LiveBackendOptions{machineRoot()});
    torvin::core::serveLiveMachine(machineRoot());
    const std::filesystem::path sysfs = sysfsRoot();
    // Each provider holds its own copy of the path, so it does not depend on this function's local
    // variable.
    om.setNeighbourProvider("VeltroSG_USBDevice", [sysfs] { return usbDeviceInstances(sysfs); });
    om.setNeighbourProvider("VeltroSG_TapeDrive", [sysfs] {
        DeviceScan scan = tapeDriveInstances(sysfs);
        // Skipped drives are reported when the provider runs, not when it is registered.
        for (SourceProblem& skipped : scan.skipped) reportSourceProblem(std::move(skipped));
        return std::move(scan.instances);
    });
}

}  // namespace torvin::cli
