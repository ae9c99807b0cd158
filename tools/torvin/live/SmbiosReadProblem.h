#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "run/SourceProblems.h"
#include "smbios/SmbiosSource.h"

namespace torvin::cli {

// How a user should hear that the live machine's SMBIOS table, or the dump
// standing in for it, was not read in full: what is missing and, where no
// structure was read, what to use instead (--profile, --smbios-dump, the
// sample profiles in sampleProfiles). That reading sysfs takes root is said
// only when it does: permission refused to a user who is not root.
// libraryProblem is what smbios::readAllStructures said (empty: read whole).
std::optional<SourceProblem> smbiosReadProblem(const torvin::smbios::Source& source, const std::string& libraryProblem,
                                               bool anyStructure, const std::filesystem::path& sampleProfiles);

}  // namespace torvin::cli
