/*
 * Asks the BMC for its device ID and maps the answer to a firmware record, reporting an answer
 * that came but could not be used.
 */
#include "bmc/BmcFirmware.h"

#include "plugin/UnreadSources.h"

namespace serverinventory {

FirmwareIdentity bmcIdentity(const bmc::BmcDeviceId& id) {
    FirmwareIdentity f;
    f.instanceId = "bmc";
    f.elementName = "BMC firmware";
    f.versionString = bmc::firmwareRevisionText(id);
    f.deviceName = "BMC";
    f.details = {{"IPMIVersion", TCIMValue(bmc::ipmiVersionText(id))},
                 {"ManufacturerID", TCIMValue(static_cast<unsigned long long>(id.manufacturerId))},
                 {"ProductID", TCIMValue(static_cast<unsigned short>(id.productId))}};
    // Without these bytes the detail is left out, not set to an empty text.
    if (id.auxiliaryRevision) {
        f.details.push_back({"AuxiliaryFirmwareRevision", TCIMValue(bmc::auxiliaryRevisionText(id))});
    }
    return f;
}

std::vector<FirmwareIdentity> readBmcFirmware(SourceContext&) {
    std::string wrong;
    const auto id = bmc::askBmcDeviceId(wrong);
    // A non-empty text comes only with an empty id, so a BMC is either reported or returned, not
    // both.
    if (!wrong.empty()) reportUnreadSource("BMC", wrong);
    if (!id) return {};
    return {bmcIdentity(*id)};
}

}  // namespace serverinventory
