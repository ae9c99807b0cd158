#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "profile/ProfileReader.h"
#include "smbios/SmbiosSource.h"
#include "spdriver/SimulatedServer.h"
#include "torvincore/HostConfig.h"
#include "torvincore/MachineSource.h"

namespace torvin::profile {

// A source the machine's capture could not read; a replay of the capture
// reports it as its own, so that it ends as the captured run did.
struct RecordedProblem {
    std::string source;
    std::string reason;
};

// A server as a profile describes it (docs/profiles.md).
struct ServerProfile {
    std::string file;
    int format = 1;
    std::string description;
    std::string machineType;
    // Default: a table without structures. A profile that says nothing of
    // SMBIOS describes a server whose table holds nothing to read, which the
    // plug-in walks to its end; the library handing out no table at all is
    // what `{"load": "nullHandle"}` describes.
    torvin::smbios::Source smbios = torvin::smbios::Structures{};
    torvin::spdriver::SimulatedServer sp;  // default: kind "none"
    torvin::core::HostConfig host;         // neighbour classes and injected faults
    std::vector<RecordedProblem> problems;
    torvin::core::MachineRecord machine;   // the files and network drivers TMachine serves; default: none
};

// Reads and validates a profile; throws ProfileError naming the file and the
// JSON path of the first fault.
ServerProfile loadProfile(const std::filesystem::path& file);
// The same for profile text; `name` names it in messages and relative paths
// are read against baseDir.
ServerProfile parseProfile(const std::string& text, const std::string& name, const std::filesystem::path& baseDir);

// The sections, each in its own file (the SP section's is internal).
torvin::smbios::Source parseSmbiosSection(const Node& node);
torvin::core::HostConfig parseHostSection(const Node& node);
std::vector<RecordedProblem> parseProblemsSection(const Node& node);
torvin::core::MachineRecord parseMachineSection(const Node& node);

// Configures the SMBIOS library, the SP library and the host layer with the
// profile, replacing whatever they served before; what it holds is handed
// over, not copied. The recorded problems are the host program's to report.
void applyProfile(ServerProfile profile);

}  // namespace torvin::profile
