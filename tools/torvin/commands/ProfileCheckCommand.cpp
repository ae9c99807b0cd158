#include <iostream>

#include "commands/Commands.h"
#include "live/SmbiosReadProblem.h"
#include "profile/Profile.h"
#include "text/EscapedText.h"

namespace torvin::cli {

namespace {

// What is wrong with the SMBIOS dump a profile names, which a replay would
// read only in part or not at all; nullopt when it reads whole or the
// profile names none.
std::optional<SourceProblem> dumpProblem(const profile::ServerProfile& p) {
    const auto* dump = std::get_if<torvin::smbios::DumpFile>(&p.smbios);
    if (dump == nullptr) return std::nullopt;
    std::string problem;
    const auto structures = torvin::smbios::readAllStructures(*dump, problem);
    return smbiosReadProblem(*dump, problem, !structures.empty(), {});
}

}  // namespace

int runProfileCheck(const std::vector<std::string>& files) {
    if (!loadSchema()) return kExitPluginFailed;
    int exit = kExitOk;
    for (const std::string& file : files) {
        try {
            const profile::ServerProfile p = profile::loadProfile(file);
            if (const std::optional<SourceProblem> broken = dumpProblem(p)) {
                std::cout << escapedText(file) << ": " << escapedText(broken->source) << ": "
                          << escapedText(broken->reason) << '\n';
                exit = kExitUsage;
                continue;
            }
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
