// On Linux the dynamic loader runs these when the plug-in library is loaded
// and unloaded; they stand in for the Windows entry point's process attach
// (reason 1) and detach (reason 0) notifications.
#include "plugin/ServerInventory.h"

namespace {

__attribute__((constructor)) void onLibraryLoad() { serverinventory::serverinventoryLoadHandler(nullptr, 1, nullptr); }

__attribute__((destructor)) void onLibraryUnload() { serverinventory::serverinventoryLoadHandler(nullptr, 0, nullptr); }

}  // namespace
