/*
 * Loads the schema, then each named profile, and prints one line per file; a bad profile does not
 * stop the loop, but a single one makes the exit code kExitUsage.
 */
#include <iostream>

#include "Commands.h"
#include "profile/Profile.h"

namespace torvin::cli {

int runProfileCheck(const std::vector<std::string>& files) {
    if (!loadSchema()) return kExitPluginFailed;
    int exit = kExitOk;
    for (const std::string& file : files) {
        try {
            const profile::ServerProfile p = profile::loadProfile(file);
            std::cout << file << ": ok" << (p.description.empty() ? "" : ": " + p.description) << '\n';
        } catch (const profile::ProfileError& e) {
            std::cout << e.what() << '\n';
            exit = kExitUsage;
        }
    }
    return exit;
}

}  // namespace torvin::cli
