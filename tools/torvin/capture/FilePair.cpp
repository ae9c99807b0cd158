#include "capture/FilePair.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace torvin::cli {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr int kCreateFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int kCreateMode = _S_IREAD | _S_IWRITE;
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
constexpr int kCreateMode = 0666;
#endif

std::string cannotWrite(const fs::path& file, int error) {
    return file.string() + ": cannot be written: " + std::strerror(error == 0 ? EIO : error);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name beside `target` that no one else uses: ".NAME.RANDOM.tmp".
fs::path temporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    // Appended piece by piece: GCC 12 -O3 takes "." + text for an overlapping copy.
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(seed);
    name += '-';
    name += std::to_string(counter++);
    name += ".tmp";
    return target.parent_path() / name;
}

// `file`'s bytes in a new temporary file beside it; its path, or empty with
// `problem` set.
fs::path writeTemporary(const FileToWrite& file, std::string& problem) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = temporaryBeside(file.path);
        const int fd = ::open(temporary.string().c_str(), kCreateFlags, kCreateMode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            problem = cannotWrite(file.path, errno);
            return {};
        }
        bool written = writeAll(fd, file.bytes);
        int error = errno;
#if !defined(_WIN32)
        // On the disk before it takes the place of the file it replaces.
        if (written && ::fsync(fd) != 0) written = false, error = errno;
#endif
        if (::close(fd) != 0 && written) written = false, error = errno;
        if (written) return temporary;
        std::remove(temporary.string().c_str());
        problem = cannotWrite(file.path, error);
        return {};
    }
    problem = cannotWrite(file.path, EEXIST);
    return {};
}

// Moves `from` to `to`; without `replace`, only where nothing of that name
// is. errno of the failure, or 0.
int place(const fs::path& from, const fs::path& to, bool replace) {
#if defined(_WIN32)
    std::error_code ec;
    if (replace) {
        fs::rename(from, to, ec);
        return ec ? ec.value() : 0;
    }
    // The C library's rename never replaces a file on Windows.
    if (std::rename(from.string().c_str(), to.string().c_str()) == 0) return 0;
    return fs::exists(to, ec) ? EEXIST : errno;
#else
    if (replace) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing: a new link fails
    // as well where the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
#endif
}

// Held while files are put in place: other runs putting files into the same
// folder wait. (Windows: no lock.)
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
#if !defined(_WIN32)
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
#else
        (void)folder;
#endif
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

PlacedFiles writeTogether(const std::vector<FileToWrite>& files, bool replace) {
    PlacedFiles result;
    std::vector<fs::path> temporaries;
    for (const FileToWrite& file : files) {
        fs::path temporary = writeTemporary(file, result.problem);
        if (temporary.empty()) break;
        temporaries.push_back(std::move(temporary));
    }
    std::size_t placed = 0;
    if (temporaries.size() == files.size() && !files.empty()) {
        const FolderLock lock(files.front().path.parent_path());
        for (std::size_t i = 0; i < files.size(); ++i, ++placed) {
            const int error = place(temporaries[i], files[i].path, replace);
            if (error == 0) continue;
            result.problem = error == EEXIST ? files[i].path.string() + " exists" : cannotWrite(files[i].path, error);
            result.outcome = error == EEXIST ? PlacedFiles::Outcome::Exists : PlacedFiles::Outcome::Failed;
            // What this call put in place alone is taken back: a pair is
            // never left half.
            if (!replace) {
                for (std::size_t k = 0; k < i; ++k) std::remove(files[k].path.string().c_str());
            }
            break;
        }
    } else {
        result.outcome = PlacedFiles::Outcome::Failed;
    }
    std::error_code ec;
    for (std::size_t i = placed; i < temporaries.size(); ++i) fs::remove(temporaries[i], ec);
    return result;
}

}  // namespace torvin::cli
