#pragma once
#include "firmware/FirmwareIdentity.h"
#include "plugin/InstanceRows.h"

namespace serverinventory {

inline constexpr const char* kSoftwareIdentityClass = "Torvin_SoftwareIdentity";

// The Torvin_SoftwareIdentity instance of one firmware: the key and names,
// the version text and the numbers parsed from it, the classifications, the
// device, then the source's own details.
InstanceRows softwareIdentityRows(const FirmwareIdentity& firmware);

}  // namespace serverinventory
