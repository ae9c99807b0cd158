#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "torvin/Export.h"

namespace torvin::core {

// Every message of the run, in order: channel "core" for the core logger,
// "fdr" for fdrWriteLog. The log keeps the texts; an entry's views stay valid
// until clearLog().
struct LogEntry {
    std::string_view channel;
    int severity = 0;
    std::string_view text;
};

TORVINCORE_API const std::vector<LogEntry>& logEntries();
TORVINCORE_API void clearLog();
// A platform library's message, written to the core logger where the
// plug-in's own messages go, led by the library's name: "<library>: <text>".
TORVINCORE_API void logLibraryMessage(const char* library, int severity, const std::string& text);
// Called for every message as it is written (after it is kept).
TORVINCORE_API void setLogListener(std::function<void(const LogEntry&)> listener);

}  // namespace torvin::core
