/*
 * Forwards each log entry to up to three places: standard error if its severity number is within
 * the level, the progress line while one is set, and a file if one was named.
 */
#include "LogOutput.h"

#include <iostream>
#include <stdexcept>

#include "ProgressLine.h"

namespace torvin::cli {

LogOutput::LogOutput(int stderrLevel, const std::string& file) : stderrLevel_(stderrLevel) {
    if (!file.empty()) {
        file_ = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
        if (!*file_) throw std::runtime_error(file + ": cannot be written");
    }
    // The listener captures this, so the destructor has to clear it. Registering comes last, so a
    // constructor that throws over the file leaves no listener behind.
    core::setLogListener([this](const core::LogEntry& entry) { write(entry); });
}

LogOutput::~LogOutput() { core::setLogListener(nullptr); }

void LogOutput::write(const core::LogEntry& entry) {
    if (entry.severity <= stderrLevel_) {
        const std::string line = "torvin: [" + entry.channel + " " + std::to_string(entry.severity) + "] " + entry.text;
        if (progress_ != nullptr) {
            progress_->printAbove(line);
        } else {
            std::cerr << line << '\n';
        }
    }
    if (progress_ != nullptr) progress_->step(entry.text);
    if (file_) *file_ << entry.severity << '\t' << entry.channel << '\t' << entry.text << '\n';
}

}  // namespace torvin::cli
