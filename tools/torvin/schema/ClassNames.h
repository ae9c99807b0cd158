#pragma once
#include <optional>
#include <string>

#include "torvincore/Schema.h"

namespace torvin::cli {

// The short name people type for a class ("bios" for
// VeltroSG_SystemBIOSElement), as its declaration's Alias qualifier gives it;
// empty for a class that has none or is not declared.
std::string classAlias(const core::Schema& schema, const std::string& className);

// The declared class a typed name means: a class name or an alias, in any
// case, as CIM names are case-insensitive. nullopt when it means none.
std::optional<std::string> resolveClassName(const core::Schema& schema, const std::string& typed);

// The declared class whose name or alias is nearest to a typed name that
// means none (the fewest characters to change, case aside), for a hint.
std::string nearestClassName(const core::Schema& schema, const std::string& typed);

}  // namespace torvin::cli
