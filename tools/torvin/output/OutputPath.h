#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace torvin::cli {

// What a run reads, which no output of it may be: files (its profile, dump,
// plug-ins, schema files, password file, torvin's own program and
// libraries) and folders whose every file it may read (sysfs on a live
// machine).
struct RunInputs {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
};

// Why a file named as an output (--log, capture --out) must not be written,
// or empty when it may: an empty name; a symbolic link that leads nowhere or
// loops; a path that cannot be looked at; one of the run's inputs, which
// writing would destroy. A missing file, or an existing one that is no
// input, may be written.
std::string outputRefusal(const std::string& name, const RunInputs& inputs);

// The same for a file already open as `name`: compared by what the
// descriptor holds, so that a link swapped in after the check above cannot
// lead the output onto an input.
std::string openedOutputRefusal(int fd, const std::string& name, const RunInputs& inputs);

// Opens `name` to append to: an existing file (a link to one is followed) as
// it is, never emptied; a missing one created (mode 0666 less the umask),
// never through a symbolic link. -1, with errno set, when it cannot be.
int openToAppend(const std::string& name);

// The files of torvin itself: its program, the libraries it has mapped, and
// those of its install tree that it loads when it needs them (plug-ins, the
// IPMI module).
std::vector<std::filesystem::path> programFiles();

}  // namespace torvin::cli
