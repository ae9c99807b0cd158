#pragma once
#include <string>

#include "torvincore/Log.h"

namespace torvin::cli {

class ProgressLine;

// Copies log messages as they are written: those at or below a severity to
// standard error, and every one to a file as "severity<TAB>channel<TAB>text".
// Each line goes to the file in one append, so that two runs writing the same
// file never tear each other's lines. A message's text can hold what came
// from outside (a file name, a profile's value): it is escaped as messages
// are (EscapedText.h), so that it can neither forge a line nor drive the
// terminal.
class LogOutput {
public:
    // `fd` is the file to append to, which the object closes (-1: none);
    // `file` names it in writeFailure().
    LogOutput(int stderrLevel, int fd, std::string file);
    ~LogOutput();
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

    // While set, every message is the progress line's step, and the lines
    // for standard error are written above it.
    void showProgressOn(ProgressLine* progress) { progress_ = progress; }

    // Why the file lost lines ("FILE: cannot be written: No space left on
    // device"), or empty when every line was written.
    const std::string& writeFailure() const { return failure_; }

private:
    void write(const core::LogEntry& entry);

    int stderrLevel_;
    std::string file_;
    int fd_ = -1;
    std::string failure_;
    ProgressLine* progress_ = nullptr;
};

}  // namespace torvin::cli
