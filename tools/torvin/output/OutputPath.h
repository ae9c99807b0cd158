#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace torvin::cli {

// Why a file named as an output (--log, capture --out) must not be written,
// or empty when it may: an empty name; a symbolic link that leads nowhere or
// loops; a path that cannot be looked at; a file that is one of the run's
// inputs (its profile, dump, plug-ins, schema files, password file), which
// writing would destroy. A missing file, or an existing one that is no input,
// may be written.
std::string outputRefusal(const std::string& name, const std::vector<std::filesystem::path>& inputs);

}  // namespace torvin::cli
