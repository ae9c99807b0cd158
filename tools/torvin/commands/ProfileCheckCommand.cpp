#include <iostream>

#include "commands/Commands.h"
#include "profile/Profile.h"
#include "text/EscapedText.h"

namespace torvin::cli {

int runProfileCheck(const std::vector<std::string>& files) {
    if (!loadSchema()) return kExitPluginFailed;
    int exit = kExitOk;
    for (const std::string& file : files) {
        try {
            const profile::ServerProfile p = profile::loadProfile(file);
            // The description is the file's text: escaped, it cannot forge a
            // line of its own or a terminal sequence.
            std::cout << escapedText(file) << ": ok" << (p.description.empty() ? "" : ": " + escapedText(p.description))
                      << '\n';
        } catch (const profile::ProfileError& e) {
            std::cout << escapedText(e.what()) << '\n';
            exit = kExitUsage;
        }
    }
    return exit;
}

}  // namespace torvin::cli
