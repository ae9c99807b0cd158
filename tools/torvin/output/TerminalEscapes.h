#pragma once

namespace torvin::cli {

// Whether the terminal behind fd takes escape sequences: it is a terminal,
// and TERM is not "dumb" (a terminal that moves no cursor and erases nothing).
bool terminalTakesEscapes(int fd);

// Whether text for fd may be highlighted (bold headings): its terminal takes
// escapes and the user has not set NO_COLOR (https://no-color.org).
bool highlightingWanted(int fd);

}  // namespace torvin::cli
