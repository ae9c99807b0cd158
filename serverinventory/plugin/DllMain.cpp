// The Windows entry point: the loader's notifications go to the portable load
// handler, and its answer goes back to the loader, so a failed attach fails
// the load.
#include <windows.h>

#include "plugin/ServerInventory.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return serverinventory::serverinventoryLoadHandler(module, reason, reserved);
}
