#include <new>

#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

namespace {
constexpr unsigned long kProcessAttach = 1;
constexpr int kTrue = 1;
constexpr int kFalse = 0;
}  // namespace

int spfirmwarevpdLoadHandler(void* module, unsigned long reason, void* reserved) {
    (void)module;
    (void)reserved;
    if (reason != kProcessAttach) return kTrue;
    // The host owns the object once registered; the library keeps no pointer.
    // An object the manager did not take would be owned by nobody, so it is
    // freed and the load reports failure.
    try {
        SPFirmwareVpd* plugin = new (std::nothrow) SPFirmwareVpd();
        if (plugin == nullptr) return kFalse;
        if (!plugin->isRegistered()) {
            delete plugin;
            return kFalse;
        }
        return kTrue;
    } catch (...) {
        // Nothing may leave the operating system's load notification.
        return kFalse;
    }
}

}  // namespace spfirmwarevpd
