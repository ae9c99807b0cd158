#pragma once
#include <new>

namespace NVeltroTorvin20 {

// What a plug-in library's load handler does with the system's notification
// `reason`; its answer is the handler's (TRUE 1, FALSE 0). On process attach
// (reason 1) it makes the library's one `Plugin`, whose constructor registers
// it with the host's plug-in manager: from then on the host owns it and the
// library keeps no pointer. An object the manager did not take would be owned
// by nobody, so it is freed and the load fails, as it does when the
// allocation fails. Any other reason makes nothing and succeeds.
//
// `Plugin` has a default constructor and `bool isRegistered() const`.
template <class Plugin>
int loadPluginOnAttach(unsigned long reason) noexcept {
    constexpr unsigned long kProcessAttach = 1;
    constexpr int kTrue = 1;
    constexpr int kFalse = 0;
    if (reason != kProcessAttach) return kTrue;
    try {
        Plugin* plugin = new (std::nothrow) Plugin();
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

}  // namespace NVeltroTorvin20
