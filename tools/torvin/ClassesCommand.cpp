/*
 * Prints one line per schema class, names padded to a common column, followed by the plug-in that
 * serves the class or, when its provider is empty, a note that the host supplies it.
 */
#include <iostream>

#include "Commands.h"
#include "torvincore/ObjectManager.h"

namespace torvin::cli {

int runClasses() {
    if (!loadSchema()) return kExitPluginFailed;
    const auto& classes = core::ObjectManager::instance().schema().classes();
    std::size_t width = 0;
    for (const auto& c : classes) width = std::max(width, c.name.size());
    for (const auto& c : classes) {
        std::cout << c.name << std::string(width - c.name.size() + 2, ' ')
                  << (c.provider.empty() ? "read from the host (neighbour class)" : "served by " + c.provider) << '\n';
    }
    return kExitOk;
}

}  // namespace torvin::cli
