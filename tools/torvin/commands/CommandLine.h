#pragma once
#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Commands.h"

namespace torvin::cli {

// What `torvin --version` prints.
inline constexpr const char* kVersionText = "torvin " TORVIN_VERSION;

// torvin's commands as CLI11 parses them, with the options each fills in. A
// command gets its options only when its name is on the command line (see
// CommandOptions.h), and within `query` no other command is made at all.
class CommandLine {
public:
    CommandLine(int argc, const char* const* argv);

    // Parses the arguments; throws CLI::ParseError as CLI::App::parse does.
    void parse(int argc, const char* const* argv) { app_.parse(argc, argv); }
    // Runs the command parsed (the help without one) and returns its exit code.
    int run();
    // Reports a parse error or the help CLI11 asks for; the exit code for it.
    int exit(const CLI::ParseError& error) { return app_.exit(error) == 0 ? kExitOk : kExitUsage; }

private:
    void addQueryCommand();
    void addDiffCommand();
    void addClassesCommand();
    void addProfileCommands();
    void addFooters();
    bool named(std::string_view word) const;

    const char* const* arguments_;  // after the program name
    const char* const* end_;
    CLI::App app_;
    QueryOptions query_;
    DiffOptions diff_;
    std::vector<std::string> profileFiles_;
    CaptureOptions capture_;
    CLI::App* queryCommand_ = nullptr;
    CLI::App* diffCommand_ = nullptr;
    CLI::App* classesCommand_ = nullptr;
    CLI::App* profileCommand_ = nullptr;
    CLI::App* checkCommand_ = nullptr;
    CLI::App* captureCommand_ = nullptr;
};

}  // namespace torvin::cli
