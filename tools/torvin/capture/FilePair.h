#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace torvin::cli {

// A file to write whole: where it goes and what it holds.
struct FileToWrite {
    std::filesystem::path path;
    std::string bytes;
};

struct PlacedFiles {
    enum class Outcome { Placed, Exists, Failed };
    Outcome outcome = Outcome::Placed;
    std::string problem;  // "FILE exists" or "FILE: cannot be written: ..."
};

// Writes files that belong together (a profile and its dump) so that no
// reader, and no other run writing the same names, ever sees them mixed or
// part-written: each is written to a new temporary file beside it (made
// exclusively, never through a link), then they are put in place in the
// order given, while the folder is locked against other runs putting files
// in place there (all of them in one folder). With `replace`, each takes
// the place of what is there (a link there is replaced, not followed);
// without, none is put where a file or link of its name is, and the ones
// put in place before it are taken back. The temporary files never outlive
// the call.
PlacedFiles writeTogether(const std::vector<FileToWrite>& files, bool replace);

}  // namespace torvin::cli
