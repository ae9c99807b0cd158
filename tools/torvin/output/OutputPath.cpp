/*
 * Guards a run's inputs against being named as its output, and opens the output for appending. One
 * check goes by the name before anything is opened, the other by the open descriptor; both return
 * the reason as text, or an empty string to go ahead. Outside Windows the second check compares
 * what the descriptor really holds, while on Windows it repeats the check by name. programFiles
 * lists torvin's own files, which a caller can put among the inputs.
 */
#include "output/OutputPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>

#include "run/InstallLayout.h"

namespace torvin::cli {

namespace fs = std::filesystem;

namespace {

// Whether `path` lies in `folder` (or is it), both made absolute with every
// link resolved.
bool inFolder(const fs::path& path, const fs::path& folder) {
    // Only `folder` is resolved here, so the caller passes a path that is already resolved. The
    // comparison goes by whole components: with folder /sys, the path /sys/class matches to the
    // end of the folder, while /system/x differs at the second component.
    std::error_code ec;
    const fs::path dir = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const auto [end, _] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
    return end == dir.end();
}

std::string refusalAsInput(const std::string& name, const fs::path& input) {
    return name + ": is " + input.string() + ", an input of this run";
}

}  // namespace

std::string outputRefusal(const std::string& name, const RunInputs& inputs) {
    if (name.empty()) return "an empty file name";
    const fs::path path(name);
    std::error_code ec;
    // Looks at the link itself, not its target, so that a link to nothing can be told from a file
    // that is merely missing.
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return name + ": " + ec.message();
    if (fs::exists(link) && fs::is_symlink(link)) {
        const fs::file_status target = fs::status(path, ec);
        if (ec == std::errc::too_many_symbolic_link_levels) return name + ": a symbolic link that loops";
        if (ec || !fs::exists(target))
            return name + ": a symbolic link to nothing (" + fs::read_symlink(path, ec).string() + ")";
    }
    // Folders are checked before the early return for a missing file, since a new file inside an
    // input folder is refused too.
    for (const fs::path& folder : inputs.folders) {
        if (inFolder(fs::weakly_canonical(path, ec), folder)) return refusalAsInput(name, folder);
    }
    if (!fs::exists(link)) return {};
    // Compares the files themselves, so an input reached by another spelling or a hard link is
    // still found.
    for (const fs::path& input : inputs.files) {
        if (fs::equivalent(path, input, ec)) return refusalAsInput(name, input);
    }
    return {};
}

#if defined(_WIN32)

std::string openedOutputRefusal(int, const std::string& name, const RunInputs& inputs) {
    return outputRefusal(name, inputs);
}

int openToAppend(const std::string& name) {
    // Binary mode keeps line feeds from being written as carriage return and line feed.
    return ::_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY, _S_IREAD | _S_IWRITE);
}

std::vector<fs::path> programFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::path folder = executablePath().parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    return files;
}

#else

std::string openedOutputRefusal(int fd, const std::string& name, const RunInputs& inputs) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return {};
    for (const fs::path& input : inputs.files) {
        struct stat read {};
        if (::stat(input.c_str(), &read) == 0 && read.st_dev == opened.st_dev && read.st_ino == opened.st_ino)
            return refusalAsInput(name, input);
    }
    std::error_code ec;
    // A folder cannot be matched by inode as the files above are, so the open file's present path
    // is read back from its descriptor.
    const fs::path where = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec) return {};
    for (const fs::path& folder : inputs.folders) {
        if (inFolder(where, folder)) return refusalAsInput(name, folder);
    }
    return {};
}

int openToAppend(const std::string& name) {
    constexpr int kAppend = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
    // A file that exists is opened as it is; one that does not is made
    // exclusively, which a link there (even one to nothing) refuses. Between
    // the two, another program can make or remove it: try again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // With a link to nothing, this open gives ENOENT and the exclusive one EEXIST on each of
        // the eight attempts, so the call ends with -1 and EEXIST.
        const int fd = ::open(name.c_str(), kAppend);
        if (fd >= 0 || errno != ENOENT) return fd;
        const int made = ::open(name.c_str(), kAppend | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (made >= 0 || errno != EEXIST) return made;
    }
    errno = EEXIST;
    return -1;
}

std::vector<fs::path> programFiles() {
    std::set<fs::path> files;
    // What the process has mapped: its program and every library loaded.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // The path runs from the first slash to the end of the line; mappings without a file have
        // none. A file mapped in several parts is kept once by the set.
        const auto slash = line.find('/');
        if (slash != std::string::npos) files.insert(line.substr(slash));
    }
    // What it may load later: the install tree's libraries and plug-ins.
    files.insert(executablePath());
    std::error_code ec;
    // For a program at /opt/t/bin/torvin this is /opt/t/lib/torvin.
    const fs::path libraries = executablePath().parent_path().parent_path() / "lib" / "torvin";
    for (fs::recursive_directory_iterator it(libraries, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.insert(it->path());
    }
    return {files.begin(), files.end()};
}

#endif

}  // namespace torvin::cli
