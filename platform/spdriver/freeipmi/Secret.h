#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace torvin::spdriver {

// A password in memory: zeroed when wiped or destroyed, never copied. It is
// kept in a vector because moving a short std::string copies its bytes and
// leaves them behind in the source.
class Secret {
public:
    explicit Secret(std::string_view value);
    Secret(Secret&& other) noexcept = default;
    Secret& operator=(Secret&&) = delete;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret();

    // NUL-terminated.
    const char* c_str() const;
    void wipe();

private:
    std::vector<char> bytes_;
};

}  // namespace torvin::spdriver
