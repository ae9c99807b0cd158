#pragma once
#include "Secret.h"
#include "spdriver/BmcConnection.h"

namespace torvin::spdriver {

// IPMI 2.0 passwords are at most 20 bytes.
constexpr std::size_t kMaxPasswordBytes = 20;

// The password the source holds; throws BmcConfigError naming the source
// (never the password) when it is missing or unusable.
Secret readPassword(const PasswordSource& source);

}  // namespace torvin::spdriver
