#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "torvin/Export.h"
#include "torvin/TMachine.h"

namespace torvin::core {

// One file as a run found it: its bytes, or why it could not be read.
struct RecordedFile {
    std::string bytes;
    std::optional<std::string> error;

    bool operator==(const RecordedFile&) const = default;
};

// One network interface's driver information, or why it could not be read.
struct RecordedNetDriver {
    std::string driver;
    std::string version;
    std::string firmwareVersion;
    std::string busInfo;
    std::optional<std::string> error;

    bool operator==(const RecordedNetDriver&) const = default;
};

// One folder's names, sorted, or why it could not be listed.
struct RecordedFolder {
    std::vector<std::string> names;
    std::optional<std::string> error;

    bool operator==(const RecordedFolder&) const = default;
};

// What TMachine served, by path below the root and by interface name.
// Whatever is not here was absent.
struct MachineRecord {
    std::map<std::string, RecordedFile> files;
    std::map<std::string, RecordedFolder> folders;
    std::map<std::string, RecordedNetDriver> netDrivers;

    bool operator==(const MachineRecord&) const = default;
};

// Whether `path` names something below a machine's root by TMachine's rules:
// relative, steps separated by '/', none empty, "." or "..".
TORVINCORE_API bool isMachinePath(const std::string& path);

// TMachine reads this machine below `root`, and keeps what it read for
// liveMachineReads().
TORVINCORE_API void serveLiveMachine(const std::filesystem::path& root);
// TMachine answers from a record: each file, folder and interface is what
// the record holds for it, and absent when it holds nothing. What the record
// holds as unreadable is not told again: a capture records its problems
// beside it, and its replay tells those.
TORVINCORE_API void serveRecordedMachine(MachineRecord record);
// TMachine answers that nothing exists (the state a host starts in).
TORVINCORE_API void serveNoMachine();

// Every file, folder and interface a live machine gave since
// serveLiveMachine, whole or as an error; absent ones are not kept.
TORVINCORE_API MachineRecord liveMachineReads();

// Told of each file, folder or interface of a live machine that exists and
// could not be read:
// `source` names it (a path, "network interface eth0"), `reason` says why.
using MachineProblemHandler = std::function<void(const std::string& source, const std::string& reason)>;
// Replaces the handler; an empty one drops the reports.
TORVINCORE_API void setMachineProblemHandler(MachineProblemHandler handler);

}  // namespace torvin::core
