/*
 * Fetches the BMC password from an environment variable or from the first line of a file, and
 * passes both through the same length and NUL checks before wrapping it in a Secret. Every refusal
 * is a BmcConfigError that names the source.
 */
#include "PasswordReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace torvin::spdriver {

namespace {

// Enough for any first line that could be a password; a longer one is refused.
constexpr std::size_t kReadLimit = 256;

// Closes the descriptor on every way out of readFromFile, including the throws. Copying is deleted
// because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The buffer the file is read into, zeroed however the read ends.
struct WipedBuffer {
    std::array<char, kReadLimit> bytes{};
    ~WipedBuffer() { explicit_bzero(bytes.data(), bytes.size()); }
};

Secret checkedPassword(std::string_view value, const std::string& where) {
    if (value.size() > kMaxPasswordBytes) {
        throw BmcConfigError(where + ": the password is longer than " + std::to_string(kMaxPasswordBytes) +
                             " bytes, the most IPMI 2.0 allows");
    }
    // Secret hands the password out as a C string, which would end early at an embedded NUL. An
    // empty password passes both checks.
    if (value.find('\0') != std::string_view::npos) throw BmcConfigError(where + ": the password holds a NUL byte");
    return Secret(value);
}

Secret readFromEnvironment(const PasswordFromEnvironment& source) {
    const char* value = std::getenv(source.variable.c_str());
    // Only an unset variable is refused here; one set to nothing yields an empty password.
    if (value == nullptr) throw BmcConfigError("no BMC password: " + source.variable + " is not set");
    return checkedPassword(value, source.variable);
}

Secret readFromFile(const PasswordFile& source) {
    const std::string where = "password file " + source.path.string();
    // Non-blocking, so that a FIFO given by mistake is refused instead of
    // waited on.
    const FileDescriptor fd(open(source.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) throw BmcConfigError(where + ": " + std::strerror(errno));
    struct stat status {};
    // Checks the opened descriptor, not the path, so the file examined is the one read even if the
    // path is replaced meanwhile.
    if (fstat(fd.get(), &status) != 0) throw BmcConfigError(where + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw BmcConfigError(where + ": not a regular file");
    if ((status.st_mode & (S_IROTH | S_IWOTH)) != 0) {
        throw BmcConfigError(where + ": others may read or write it; allow the owner (and group) only");
    }

    WipedBuffer buffer;
    std::size_t filled = 0;
    // A read may return less than asked, so this continues until a line end, the end of the file
    // or a full buffer.
    while (filled < buffer.bytes.size()) {
        const ssize_t got = read(fd.get(), buffer.bytes.data() + filled, buffer.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw BmcConfigError(where + ": " + std::strerror(errno));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        if (std::memchr(buffer.bytes.data(), '\n', filled) != nullptr) break;
    }
    std::string_view line(buffer.bytes.data(), filled);
    const std::size_t end = line.find('\n');
    // A full buffer without a line end is refused, even if the file ends exactly there. Shorter
    // lines over the password limit are caught by checkedPassword.
    if (end == std::string_view::npos && filled == buffer.bytes.size()) {
        throw BmcConfigError(where + ": the first line is longer than " + std::to_string(kMaxPasswordBytes) + " bytes");
    }
    line = line.substr(0, end);
    // Drops one carriage return, so "abc\r\n" gives "abc". The view points into the buffer, and
    // Secret copies it before the buffer is wiped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return checkedPassword(line, where);
}

}  // namespace

Secret readPassword(const PasswordSource& source) {
    if (const auto* file = std::get_if<PasswordFile>(&source)) return readFromFile(*file);
    return readFromEnvironment(std::get<PasswordFromEnvironment>(source));
}

}  // namespace torvin::spdriver
