#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace torvin::cli {

// A one-line indicator on a terminal's standard error while a query runs: a
// spinner, the seconds so far and the step being run (the latest log text),
// redrawn in place and erased when done. It appears only once the query has
// taken `delay`, so that a quick query leaves no trace.
class ProgressLine {
public:
    explicit ProgressLine(int fd, std::chrono::milliseconds delay = std::chrono::milliseconds(300));
    ~ProgressLine();  // erases the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void step(const std::string& text);
    // Writes a whole line to the terminal above the indicator.
    void printAbove(const std::string& line);

private:
    void run();
    void draw();   // with mutex_ held
    void erase();  // with mutex_ held
    void write(const std::string& bytes);

    int fd_;
    std::chrono::milliseconds delay_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string step_;
    bool shown_ = false;
    bool done_ = false;
    unsigned frame_ = 0;
    std::thread thread_;
};

}  // namespace torvin::cli
