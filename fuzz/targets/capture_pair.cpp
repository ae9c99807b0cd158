// The capture's files, put in place as a pair: byte 0 says whether to
// replace and what stands at each of the two names beforehand (nothing, a
// file, a link to a file outside the pair, a link to nothing, a folder);
// then the two files' bytes. writeTogether never writes through a link and
// never leaves a temporary file; when it places the pair, both names hold
// exactly their bytes; when it does not, without replacing, both names hold
// what they held before.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "capture/FilePair.h"

namespace {

namespace fs = std::filesystem;
using spfw::fuzz::expect;
using torvin::cli::PlacedFiles;

enum class Standing { Nothing, File, LinkOutside, LinkToNothing, Folder };

// One folder for the run, on tmpfs where there is one (an input costs a few
// system calls), removed when the process ends.
class RunFolder {
public:
    RunFolder() {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("fuzz-capture-pair-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~RunFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& folder() {
    static const RunFolder run;
    return run.path();
}

std::optional<std::string> contentOf(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What stands at a name, as a text to compare before and after.
std::string standingAt(const fs::path& name) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(name, ec).string();
    if (fs::is_directory(status)) return "folder";
    if (const auto bytes = contentOf(name)) return "file " + *bytes;
    return "nothing";
}

void lay(const fs::path& name, Standing standing, const fs::path& outside) {
    switch (standing) {
        case Standing::Nothing: break;
        case Standing::File: std::ofstream(name) << "earlier " << name.filename().string(); break;
        case Standing::LinkOutside: fs::create_symlink(outside, name); break;
        case Standing::LinkToNothing: fs::create_symlink(folder() / "nowhere", name); break;
        case Standing::Folder: fs::create_directory(name); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    const std::uint8_t control = input.byte();
    const bool replace = (control & 1) != 0;
    const auto dumpStanding = static_cast<Standing>(((control >> 1) & 7) % 5);
    const auto profileStanding = static_cast<Standing>(((control >> 4) & 7) % 5);
    const std::string dumpBytes = input.textPart();
    const std::string profileBytes = input.textPart();

    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder() / "out");
    const fs::path outside = folder() / "outside";
    std::ofstream(outside) << "not the capture's";
    const fs::path dump = folder() / "out" / "server.smbios.bin", profile = folder() / "out" / "server.json";
    lay(dump, dumpStanding, outside);
    lay(profile, profileStanding, outside);
    const std::string dumpBefore = standingAt(dump), profileBefore = standingAt(profile);

    const PlacedFiles placed = torvin::cli::writeTogether({{dump, dumpBytes}, {profile, profileBytes}}, replace);

    expect(contentOf(outside) == "not the capture's", "a link was written through");
    for (const auto& entry : fs::directory_iterator(folder() / "out")) {
        expect(entry.path() == dump || entry.path() == profile,
               [&] { return "left behind: " + entry.path().string(); });
    }
    if (placed.outcome == PlacedFiles::Outcome::Placed) {
        expect(contentOf(dump) == dumpBytes && contentOf(profile) == profileBytes, "a pair placed with other bytes");
        expect(replace || (dumpStanding == Standing::Nothing && profileStanding == Standing::Nothing),
               "a file or link replaced without replace");
    } else if (!replace) {
        expect(standingAt(dump) == dumpBefore && standingAt(profile) == profileBefore,
               "a pair not placed changed what stood there");
        expect(placed.outcome == PlacedFiles::Outcome::Exists || dumpStanding == Standing::Folder ||
                   profileStanding == Standing::Folder,
               [&] { return "refused for another reason: " + placed.problem; });
    } else {
        // Only a folder stands in the way of a rename.
        expect(dumpStanding == Standing::Folder || profileStanding == Standing::Folder,
               [&] { return "not placed: " + placed.problem; });
    }
    return 0;
}
