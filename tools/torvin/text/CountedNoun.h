#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace torvin::cli {

// "1 tape drive", "0 tape drives", "2 tape drives": a count with its noun in
// the number the count asks for.
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace torvin::cli
