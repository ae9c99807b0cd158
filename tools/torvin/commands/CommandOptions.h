#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "commands/Commands.h"

namespace torvin::cli {

// The options and arguments of each command, added to its subcommand. CommandLine
// adds them only for a command named on the command line: CLI11 builds every
// option with a dozen allocations, which `torvin --version` or another
// command would pay for without using them.
void addQueryOptions(CLI::App& command, QueryOptions& options);
void addDiffOptions(CLI::App& command, DiffOptions& options);
void addProfileCheckOptions(CLI::App& command, std::vector<std::string>& files);
void addCaptureOptions(CLI::App& command, CaptureOptions& options);

}  // namespace torvin::cli
