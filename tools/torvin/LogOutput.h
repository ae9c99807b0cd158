#pragma once
#include <fstream>
#include <memory>
#include <string>

#include "torvincore/Log.h"

namespace torvin::cli {

class ProgressLine;

// Copies log messages as they are written: those at or below a severity to
// standard error, and every one to a file as "severity<TAB>channel<TAB>text".
class LogOutput {
public:
    LogOutput(int stderrLevel, const std::string& file);  // throws std::runtime_error if the file cannot be opened
    ~LogOutput();
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

    // While set, every message is the progress line's step, and the lines
    // for standard error are written above it.
    void showProgressOn(ProgressLine* progress) { progress_ = progress; }

private:
    void write(const core::LogEntry& entry);

    int stderrLevel_;
    std::unique_ptr<std::ofstream> file_;
    ProgressLine* progress_ = nullptr;
};

}  // namespace torvin::cli
