#pragma once
#include <optional>
#include <vector>

#include "firmware/FirmwareIdentity.h"
#include "linux/CpuMicrocode.h"
#include "linux/EsrtEntries.h"
#include "linux/NetworkAdapters.h"
#include "linux/NvmeControllers.h"
#include "linux/ScsiDisks.h"
#include "linux/TpmDevices.h"

namespace serverinventory {

class SourceContext;

// Each Linux record as the firmware it describes. The key of each is the
// most stable name its device has: a serial or world wide name, then the bus
// address, then the kernel's name.
FirmwareIdentity nvmeIdentity(const linux_machine::NvmeController& controller);
FirmwareIdentity diskIdentity(const linux_machine::ScsiDisk& disk);
// nullopt for an adapter whose driver names no firmware version.
std::optional<FirmwareIdentity> networkIdentity(const linux_machine::NetworkAdapter& adapter);
FirmwareIdentity microcodeIdentity(const linux_machine::CpuMicrocode& cpu);
FirmwareIdentity esrtIdentity(const linux_machine::EsrtEntry& entry);
FirmwareIdentity tpmIdentity(const linux_machine::TpmDevice& tpm);

// The sources, each reading the machine the host serves (TMachine).
std::vector<FirmwareIdentity> readNvmeFirmware(SourceContext& context);
std::vector<FirmwareIdentity> readDiskFirmware(SourceContext& context);
std::vector<FirmwareIdentity> readNetworkFirmware(SourceContext& context);
std::vector<FirmwareIdentity> readMicrocodeFirmware(SourceContext& context);
std::vector<FirmwareIdentity> readEsrtFirmware(SourceContext& context);
std::vector<FirmwareIdentity> readTpmFirmware(SourceContext& context);

}  // namespace serverinventory
