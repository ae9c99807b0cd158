#include "torvincore/Log.h"

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"

namespace torvin::core {

namespace {

struct LogState {
    std::vector<LogEntry> entries;
    std::function<void(const LogEntry&)> listener;
};

LogState& state() {
    static LogState s;
    return s;
}

// Room for the messages of a collection run on a large server at the first
// message, so that the entries are not moved again and again as they grow.
constexpr std::size_t kFirstEntries = 1024;

void keep(const char* channel, int severity, std::string text) {
    LogState& s = state();
    if (s.entries.capacity() == 0) s.entries.reserve(kFirstEntries);
    s.entries.push_back(LogEntry{channel, severity, std::move(text)});
    if (s.listener) s.listener(s.entries.back());
}

class CoreLogger final : public NVeltroTorvin20::ILogger {
public:
    void Write(int severity, const std::string& text) override { keep("core", severity, text); }
};

}  // namespace

const std::vector<LogEntry>& logEntries() { return state().entries; }

void clearLog() { state().entries.clear(); }

void logLibraryMessage(const char* library, int severity, const std::string& text) {
    NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(severity, std::string(library) + ": " + text);
}

void setLogListener(std::function<void(const LogEntry&)> listener) { state().listener = std::move(listener); }

}  // namespace torvin::core

namespace NVeltroTorvin20 {

ILogger* TRootObject::GetCoreLogger() {
    static torvin::core::CoreLogger logger;
    return &logger;
}

void fdrWriteLog(int severity, const char* text) {
    torvin::core::keep("fdr", severity, text == nullptr ? std::string() : std::string(text));
}

}  // namespace NVeltroTorvin20
