#include "torvincore/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace torvin::core {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "another kind of file";
}

}  // namespace

void RegularFile::fail(int error, std::string problem) {
    error_ = error;
    problem_ = std::move(problem);
}

RegularFile::RegularFile(const std::filesystem::path& file) {
    // O_NOCTTY: a terminal named as a file never becomes ours.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int e = errno;
        fail(e, std::strerror(e));
    } else if (S_ISDIR(info.st_mode)) {
        fail(EISDIR, std::strerror(EISDIR));
    } else if (!S_ISREG(info.st_mode)) {
        fail(0, std::string("not a regular file but ") + kindOf(info.st_mode));
    } else {
        size_ = static_cast<std::uint64_t>(info.st_size);
    }
    handle_ = fd;
}

RegularFile::~RegularFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool RegularFile::read(std::uint64_t offset, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    if (!isOpen()) return false;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return true;
    // Grows with what the file holds, so a large maxBytes costs nothing on a small file.
    // The size the file had when it was opened sizes the first read; the reads after it
    // (the one that sees the end, or more of a file that grew or tells no size: sysfs
    // attributes say 4096, proc files 0) grow with what was read. Each byte asked for is
    // cleared first (resize), so a chunk far over a small file would cost more than its read.
    constexpr std::size_t kMinChunk = 4 * 1024;
    constexpr std::size_t kMaxChunk = 64 * 1024;
    std::uint64_t chunk = size_ > offset ? size_ - offset : kMaxChunk;
    std::size_t got = 0;
    while (got < maxBytes) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, maxBytes - got));
        // Room the caller reserved is filled before the bytes grow, so that the
        // read that finds the end of a file read whole does not copy it.
        if (got > 0 && bytes.capacity() > got) want = std::min(want, bytes.capacity() - got);
        bytes.resize(got + want);
        const ssize_t n =
            ::pread(static_cast<int>(handle_), bytes.data() + got, want, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            bytes.clear();
            fail(e, std::strerror(e));
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        chunk = std::clamp(got, kMinChunk, kMaxChunk);
    }
    bytes.resize(got);
    return true;
}

}  // namespace torvin::core
