#include <iostream>

#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "commands/StandardOutput.h"

int main(int argc, char** argv) {
    using namespace torvin::cli;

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
