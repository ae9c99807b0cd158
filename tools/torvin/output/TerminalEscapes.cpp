#include "output/TerminalEscapes.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <string_view>

namespace torvin::cli {

bool terminalTakesEscapes(int fd) {
#if defined(_WIN32)
    if (_isatty(fd) == 0) return false;
#else
    if (isatty(fd) != 1) return false;
#endif
    const char* term = std::getenv("TERM");
    return term == nullptr || std::string_view(term) != "dumb";
}

bool highlightingWanted(int fd) {
    const char* noColor = std::getenv("NO_COLOR");
    return terminalTakesEscapes(fd) && (noColor == nullptr || *noColor == '\0');
}

}  // namespace torvin::cli
