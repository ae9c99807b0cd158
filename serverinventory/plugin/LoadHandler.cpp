/*
 * Passes only the load reason to the host's attach helper, instantiated for ServerInventory, and
 * returns its answer.
 */
#include "plugin/ServerInventory.h"
#include "torvin/PluginLoad.h"

namespace serverinventory {

int serverinventoryLoadHandler(void* /*module*/, unsigned long reason, void* /*reserved*/) {
    return NVeltroTorvin20::loadPluginOnAttach<ServerInventory>(reason);
}

}  // namespace serverinventory
