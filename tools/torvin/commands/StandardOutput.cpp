#include "commands/StandardOutput.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#include <csignal>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "commands/Commands.h"

namespace torvin::cli {

namespace {

constexpr int kStdout = 1;

// std::cout straight onto descriptor 1, so that the error of the write that
// failed is kept: a stream only keeps that something failed.
class DescriptorOutput : public std::streambuf {
public:
    DescriptorOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* at = pbase();
        while (at < pptr() && error_ == 0) {
            const auto n = ::write(kStdout, at, static_cast<unsigned>(pptr() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                error_ = n < 0 ? errno : EIO;
            else
                at += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_ == 0;
    }

    std::array<char, 64 * 1024> buffer_;  // not cleared: 16 pages touched for nothing
    int error_ = 0;
};

// Never destroyed: the stream library flushes std::cout after the statics go.
DescriptorOutput& standardOutput() {
    static auto* output = new DescriptorOutput;
    return *output;
}

}  // namespace

bool guardStandardStreams() {
    bool stdoutClosed = false;
#if !defined(_WIN32)
    std::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == kStdout) stdoutClosed = true;
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
#endif
    std::cout.rdbuf(&standardOutput());
    return stdoutClosed;
}

int finishStandardOutput(bool stdoutWasClosed, int exitCode) {
    std::cout.flush();
    const int error = stdoutWasClosed ? EBADF : standardOutput().error();
    if (error == 0) return exitCode;
    std::cerr << "torvin: standard output cannot be written: " << std::strerror(error) << "; the output is lost\n";
    return exitCode == kExitOk ? kExitWriteFailed : exitCode;
}

}  // namespace torvin::cli
