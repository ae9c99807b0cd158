/*
 * Draws a spinner line from a thread of its own while other threads report steps or print lines
 * above it. The public calls and the thread share the step text, the frame number and two flags,
 * shown_ and done_, under one mutex. Terminal writes also happen under it, so a redraw cannot land
 * in the middle of a printed line.
 */
#include "output/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

#include "output/TerminalWidth.h"
#include "text/Utf8Text.h"

namespace torvin::cli {

namespace {

constexpr std::chrono::milliseconds kFrame(100);
constexpr char kSpinner[] = {'|', '/', '-', '\\'};
constexpr char kEraseLine[] = "\r\033[K";

std::size_t terminalWidth(int fd) { return terminalColumns(fd).value_or(80); }

// The step as one line: control characters would move the cursor.
std::string oneLine(const std::string& text) {
    std::string out = validUtf8(text);
    for (char& c : out) {
        // Without the cast, bytes of multi-byte characters could be negative where char is signed,
        // and would be blanked as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return out;
}

}  // namespace

// The thread starts during construction and uses the other members at once, which works because
// thread_ is declared last and so initialized last.
ProgressLine::ProgressLine(int fd, std::chrono::milliseconds delay)
    : fd_(fd), delay_(delay), thread_([this] { run(); }) {}

ProgressLine::~ProgressLine() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        erase();
    }
    // The lock is released before the join, because the thread must take the mutex again to leave
    // its wait.
    wake_.notify_all();
    thread_.join();
}

void ProgressLine::step(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = oneLine(text);
    if (shown_) draw();
}

void ProgressLine::printAbove(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool wasShown = shown_;
    erase();
    write(line + "\n");
    if (wasShown) draw();
}

void ProgressLine::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    // True means the query ended within the delay, so nothing has been drawn.
    if (wake_.wait_for(lock, delay_, [this] { return done_; })) return;
    while (!done_) {
        ++frame_;
        draw();
        // The wait releases the mutex, which lets step and printAbove in between frames.
        wake_.wait_for(lock, kFrame, [this] { return done_; });
    }
}

void ProgressLine::draw() {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    char head[48];
    // Tenths are cut, not rounded: 12345 ms shows as 12.3s.
    std::snprintf(head, sizeof head, "%c torvin: %lld.%llds ", kSpinner[frame_ % sizeof kSpinner],
                  static_cast<long long>(elapsed.count() / 1000), static_cast<long long>(elapsed.count() / 100 % 10));
    std::string line = head + step_;
    // One column short of the width: a full line would wrap on some terminals.
    const std::size_t width = terminalWidth(fd_) - 1;
    if (characterCount(line) > width) line = firstCharacters(line, width);
    write(kEraseLine + line);
    shown_ = true;
}

void ProgressLine::erase() {
    if (!shown_) return;
    write(kEraseLine);
    shown_ = false;
}

void ProgressLine::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace torvin::cli
