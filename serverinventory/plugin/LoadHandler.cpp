#include <new>

#include "plugin/ServerInventory.h"

namespace serverinventory {

namespace {
constexpr unsigned long kProcessAttach = 1;
constexpr int kTrue = 1;
constexpr int kFalse = 0;
}  // namespace

int serverinventoryLoadHandler(void* module, unsigned long reason, void* reserved) {
    (void)module;
    (void)reserved;
    if (reason != kProcessAttach) return kTrue;
    // The host owns the object once registered; an object the manager did
    // not take would be owned by nobody, so it is freed and the load fails.
    try {
        ServerInventory* plugin = new (std::nothrow) ServerInventory();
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

}  // namespace serverinventory
