#pragma once
#include <cstddef>
#include <optional>

namespace torvin::cli {

// The number of columns of the terminal (console) that file descriptor fd
// writes to; nullopt when fd is not one or its size is unknown.
std::optional<std::size_t> terminalColumns(int fd);

}  // namespace torvin::cli
