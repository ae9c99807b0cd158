#include <iostream>
#include <string_view>

#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "commands/StandardOutput.h"

int main(int argc, char** argv) {
    using namespace torvin::cli;

    // `torvin --version` alone is answered before the command line is built,
    // which would cost more than the rest of the run (docs/performance.md).
    if (argc == 2 && (std::string_view(argv[1]) == "--version" || std::string_view(argv[1]) == "-V")) {
        const bool stdoutClosed = guardStandardStreams();
        std::cout << kVersionText << '\n';
        return finishStandardOutput(stdoutClosed, kExitOk);
    }

    CommandLine commandLine(argc, argv);
    const bool stdoutClosed = guardStandardStreams();
    int code = kExitOk;
    try {
        commandLine.parse(argc, argv);
        code = commandLine.run();
    } catch (const CLI::ParseError& e) {
        code = commandLine.exit(e);
    } catch (const std::exception& e) {
        // Every fault torvin knows of is reported where it happens; this is
        // the last line against one it does not, so that it ends with a message.
        std::cerr << "torvin: " << e.what() << '\n';
        code = kExitQueryFailed;
    }
    return finishStandardOutput(stdoutClosed, code);
}
