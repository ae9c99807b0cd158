#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace torvin::smbios {

namespace {

using NVeltroTorvin20::ETorvinStatusCode;

ETorvinStatusCode codeOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return NVeltroTorvin20::eTorvinSourceMissing;
    case EACCES:
    case EPERM:
        return NVeltroTorvin20::eTorvinAccessDenied;
    default:
        return NVeltroTorvin20::eTorvinFailure;
    }
}

FileBytes failure(const std::filesystem::path& file, int error) {
    FileBytes result;
    result.code = codeOf(error);
    result.problem = "cannot read " + file.string() + ": " + std::strerror(error);
    return result;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t maxBytes) {
    // O_NONBLOCK: a FIFO named as a dump must not hang the open (its pread then fails).
    const Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) return failure(file, errno);
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) return failure(file, errno);
    if (S_ISDIR(info.st_mode)) return failure(file, EISDIR);

    FileBytes result;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return result;
    // Grows with what the file holds, so a large maxBytes costs nothing on a small file.
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t got = 0;
    while (got < maxBytes) {
        const std::size_t want = std::min(kChunk, maxBytes - got);
        result.bytes.resize(got + want);
        const ssize_t n = ::pread(d.fd, result.bytes.data() + got, want, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure(file, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.bytes.resize(got);
    return result;
}

}  // namespace torvin::smbios
