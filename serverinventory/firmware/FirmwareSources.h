#pragma once
#include <span>
#include <vector>

#include "firmware/FirmwareIdentity.h"

namespace serverinventory {

class SourceContext;

// A source of firmware identities: a name for messages and a reader that
// returns one record per firmware it finds on this machine (none where the
// device is absent; a device that is there and cannot be read is reported
// with reportUnreadSource and left out).
struct FirmwareSource {
    const char* name;
    std::vector<FirmwareIdentity> (*read)(SourceContext& context);
};

// Every firmware source, in the order their instances are delivered.
std::span<const FirmwareSource> firmwareSources();

}  // namespace serverinventory
