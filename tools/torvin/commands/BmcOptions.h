#pragma once
#include <string>

#include "commands/Commands.h"

namespace torvin::cli {

// For the --bmc option's check: empty when the text is a usable HOST[:PORT],
// otherwise what is wrong with it.
std::string checkBmcAddress(const std::string& text);

// Sends the SP library's IPMI requests to the BMC the options name (nothing
// without --bmc). Call it after the profile or the live machine has been
// configured. Throws spdriver::BmcConfigError for an unusable user name or
// password source.
void useBmcOptions(const QueryOptions& options);

}  // namespace torvin::cli
