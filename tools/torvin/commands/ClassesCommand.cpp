/*
 * Prints the schema's concrete classes in aligned columns, in two passes because the padding
 * depends on the widest name and alias.
 */
#include <iostream>

#include "commands/Commands.h"
#include "schema/ClassNames.h"
#include "torvincore/ObjectManager.h"

namespace torvin::cli {

void writeClassList(std::ostream& out) {
    const auto& classes = core::ObjectManager::instance().schema().classes();
    std::size_t nameWidth = 0, aliasWidth = 0;
    // The abstract bases (DMTF's CIM_ classes) have no instances; the list
    // holds the classes a query can name.
    for (const auto& c : classes) {
        if (c.isAbstract) continue;
        nameWidth = std::max(nameWidth, c.name.size());
        aliasWidth = std::max(aliasWidth, c.alias.size());
    }
    for (const auto& c : classes) {
        // Skip just what the first pass skipped: an unmeasured name could be longer than
        // nameWidth, and the unsigned subtraction below would wrap.
        if (c.isAbstract) continue;
        const std::string& alias = c.alias;
        out << c.name << std::string(nameWidth - c.name.size() + 2, ' ') << alias
            << std::string(aliasWidth - alias.size() + 2, ' ')
            << (c.provider.empty() ? "read from the host (neighbour class)" : "served by " + c.provider) << '\n';
    }
}

int runClasses() {
    // The list is read from the ObjectManager's schema, so that has to be loaded first.
    if (!loadSchema()) return kExitPluginFailed;
    writeClassList(std::cout);
    return kExitOk;
}

}  // namespace torvin::cli
