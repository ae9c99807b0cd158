/*
 * Passes the loader's reason to loadPluginOnAttach for SPFirmwareVpd and returns its answer
 * unchanged.
 */
#include "plugin/SPFirmwareVpd.h"
#include "torvin/PluginLoad.h"

namespace spfirmwarevpd {

int spfirmwarevpdLoadHandler(void* /*module*/, unsigned long reason, void* /*reserved*/) {
    return NVeltroTorvin20::loadPluginOnAttach<SPFirmwareVpd>(reason);
}

}  // namespace spfirmwarevpd
