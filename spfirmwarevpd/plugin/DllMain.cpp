// The Windows entry point: the loader's notifications go to the portable load
// handler as they come, process attach (1) and every other reason alike, and
// its answer goes back to the loader, so a failed attach fails the load.
#include <windows.h>

#include "plugin/SPFirmwareVpd.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return spfirmwarevpd::spfirmwarevpdLoadHandler(module, reason, reserved);
}
