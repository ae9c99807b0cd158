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

#include "output/ProgressLine.h"
#include "text/EscapedText.h"

namespace torvin::cli {

namespace {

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

LogOutput::LogOutput(int stderrLevel, int fd, std::string file)
    : stderrLevel_(stderrLevel), file_(std::move(file)), fd_(fd) {
    core::setLogListener([this](const core::LogEntry& entry) { write(entry); });
}

LogOutput::~LogOutput() {
    core::setLogListener(nullptr);
    if (fd_ >= 0) ::close(fd_);
}

void LogOutput::write(const core::LogEntry& entry) {
    const bool toStderr = entry.severity <= stderrLevel_;
    const bool toFile = fd_ >= 0 && failure_.empty();
    // Most messages of a query go nowhere: they are not escaped for nothing.
    if (!toStderr && !toFile && progress_ == nullptr) return;
    const std::string text = escapedText(std::string(entry.text));
    if (toStderr) {
        const std::string line =
            "torvin: [" + std::string(entry.channel) + " " + std::to_string(entry.severity) + "] " + text;
        if (progress_ != nullptr) {
            progress_->printAbove(line);
        } else {
            std::cerr << line << '\n';
        }
    }
    if (progress_ != nullptr) progress_->step(text);
    if (toFile &&
        !writeAll(fd_, std::to_string(entry.severity) + '\t' + std::string(entry.channel) + '\t' + text + '\n')) {
        failure_ = file_ + ": cannot be written: " + std::strerror(errno == 0 ? EIO : errno);
    }
}

}  // namespace torvin::cli
