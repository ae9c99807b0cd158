#include "output/LogOutput.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "output/ProgressLine.h"

namespace torvin::cli {

namespace {

#if defined(_WIN32)
constexpr int kOpenFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_APPEND | _O_BINARY;
#else
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOCTTY;
#endif

// One write(2) per line: with O_APPEND the line lands whole at the end.
bool writeAll(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const auto n = ::write(fd, line.data() + done, static_cast<unsigned>(line.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LogOutput::LogOutput(int stderrLevel, const std::string& file) : stderrLevel_(stderrLevel), file_(file) {
    if (!file.empty()) {
        fd_ = ::open(file.c_str(), kOpenFlags, 0666);
        if (fd_ < 0) throw std::runtime_error(file + ": cannot be written: " + std::strerror(errno));
    }
    core::setLogListener([this](const core::LogEntry& entry) { write(entry); });
}

LogOutput::~LogOutput() {
    core::setLogListener(nullptr);
    if (fd_ >= 0) ::close(fd_);
}

void LogOutput::write(const core::LogEntry& entry) {
    if (entry.severity <= stderrLevel_) {
        const std::string line = "torvin: [" + std::string(entry.channel) + " " + std::to_string(entry.severity) +
                                 "] " + std::string(entry.text);
        if (progress_ != nullptr) {
            progress_->printAbove(line);
        } else {
            std::cerr << line << '\n';
        }
    }
    if (progress_ != nullptr) progress_->step(std::string(entry.text));
    if (fd_ < 0 || !failure_.empty()) return;
    if (!writeAll(fd_, std::to_string(entry.severity) + '\t' + std::string(entry.channel) + '\t' +
                           std::string(entry.text) + '\n')) {
        failure_ = file_ + ": cannot be written: " + std::strerror(errno == 0 ? EIO : errno);
    }
}

}  // namespace torvin::cli
