// torvin's standard streams behave on Windows as on Linux. Left in text mode,
// the C runtime would turn every '\n' on standard output and error into
// "\r\n", and JSON output would differ from the Linux build's. A console
// interprets the escape sequences of the table and the progress line only
// when asked to. Set before main runs, so before anything is written.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

void useTerminalSequences(DWORD stream) {
    const HANDLE console = GetStdHandle(stream);
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

const bool streamsSet = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    useTerminalSequences(STD_OUTPUT_HANDLE);
    useTerminalSequences(STD_ERROR_HANDLE);
    return true;
}();

}  // namespace
