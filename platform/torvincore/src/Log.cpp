#include "torvincore/Log.h"

#include <algorithm>
#include <initializer_list>
#include <memory_resource>

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"

namespace torvin::core {

namespace {

// The texts of the run's messages, one after another in an arena: an entry's
// view stays valid until the log is cleared, and a message costs no
// allocation of its own (a collection run writes thousands).
class LogTexts {
public:
    std::string_view add(std::initializer_list<std::string_view> parts) {
        std::size_t size = 0;
        for (const std::string_view part : parts) size += part.size();
        if (size == 0) return {};
        char* const start = static_cast<char*>(memory_.allocate(size, alignof(char)));
        char* end = start;
        for (const std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
        return {start, size};
    }

    void clear() { memory_.release(); }

private:
    static constexpr std::size_t kFirstBlock = 64 * 1024;
    std::pmr::monotonic_buffer_resource memory_{kFirstBlock};
};

struct LogState {
    std::vector<LogEntry> entries;
    LogTexts texts;
    std::function<void(const LogEntry&)> listener;
};

LogState& state() {
    static LogState s;
    return s;
}

// Room for the messages of a collection run on a large server at the first
// message, so that the entries are not moved again and again as they grow.
constexpr std::size_t kFirstEntries = 1024;

void keep(std::string_view channel, int severity, std::initializer_list<std::string_view> text) {
    LogState& s = state();
    if (s.entries.capacity() == 0) s.entries.reserve(kFirstEntries);
    s.entries.push_back(LogEntry{channel, severity, s.texts.add(text)});
    if (s.listener) s.listener(s.entries.back());
}

class CoreLogger final : public NVeltroTorvin20::ILogger {
public:
    void Write(int severity, const std::string& text) override { keep("core", severity, {text}); }
};

}  // namespace

const std::vector<LogEntry>& logEntries() { return state().entries; }

void clearLog() {
    state().entries.clear();
    state().texts.clear();
}

void logLibraryMessage(const char* library, int severity, const std::string& text) {
    // Kept directly, as the core logger keeps a message, without the text
    // composed first.
    keep("core", severity, {library, ": ", text});
}

void setLogListener(std::function<void(const LogEntry&)> listener) { state().listener = std::move(listener); }

}  // namespace torvin::core

namespace NVeltroTorvin20 {

ILogger* TRootObject::GetCoreLogger() {
    static torvin::core::CoreLogger logger;
    return &logger;
}

void fdrWriteLog(int severity, const char* text) {
    torvin::core::keep("fdr", severity, {text == nullptr ? std::string_view() : std::string_view(text)});
}

}  // namespace NVeltroTorvin20
