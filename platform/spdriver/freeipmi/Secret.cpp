#include "Secret.h"

#include <cstring>

namespace torvin::spdriver {

Secret::Secret(std::string_view value) {
    bytes_.reserve(value.size() + 1);
    bytes_.assign(value.begin(), value.end());
    bytes_.push_back('\0');
}

Secret::~Secret() { wipe(); }

const char* Secret::c_str() const { return bytes_.empty() ? "" : bytes_.data(); }

void Secret::wipe() {
    // explicit_bzero is not optimised away, unlike a memset before free.
    if (!bytes_.empty()) explicit_bzero(bytes_.data(), bytes_.size());
    bytes_.clear();
}

}  // namespace torvin::spdriver
