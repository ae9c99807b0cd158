/*
 * Supports end-to-end tests that check what a program prints. Environment changes undo themselves
 * on scope exit, a profile is built from raw bytes, and a command runs in a forked child whose
 * terminal output the parent drains before collecting the exit status.
 */
#include "UxSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace spfw::test {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

std::filesystem::path serverDump() {
    return std::filesystem::path(SPFW_TEST_DATA_DIR) / "smbios" / "pydmi-veltro-server-3950.bin";
}

namespace {

std::string hexOf(const std::string& bytes) {
    std::string out;
    char pair[4];
    for (unsigned char b : bytes) {
        // Two digits, a space and the terminator fill pair exactly: byte 10 becomes "0A ".
        std::snprintf(pair, sizeof pair, "%02X ", b);
        out += pair;
    }
    return out;
}

}  // namespace

std::string awkwardVendorProfile() {
    // The explicit length is needed because the literal starts with a NUL.
    const std::string formatted("\x00\x12\x00\x00\x01\x02\x00\xF0\x03\x3F\x00\x00\x00\x00\x00\x00\x00\x00", 18);
    // The literal breaks after \x01, or the F would be read as part of the escape.
    const std::string strings = std::string(
                                    "Q\"B\\C\tD\x01"
                                    "F\nG\x7F\xC3\xA9 \xFF!") +
                                '\0' + "-[D6E150AUS-1.05]-" + '\0' + "03/29/2010" + '\0' + '\0';
    return R"({"format": 1, "machineType": "5301", "smbios": {"structures": [{"hex": ")" + hexOf(formatted + strings) +
           R"("}]}, "sp": {"kind": "none"}, "host": {"classes": {"VeltroSG_USBDevice": [], "VeltroSG_TapeDrive": []}}})";
}

TerminalRun runOnTerminal(std::vector<std::string> args, const std::optional<std::filesystem::path>& outFile) {
    args.insert(args.begin(), SPFW_TORVIN);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (outFile) {
            const int out = open(outFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, STDOUT_FILENO);
        }
        execv(argv[0], argv.data());
        // Skips the exit handlers and stdio buffers inherited from the test process.
        _exit(127);
    }
    TerminalRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    char buffer[4096];
    // Drains before waiting, since a child blocked on a full terminal would never exit. On Linux
    // the read fails once the child's side closes.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        run.terminal.append(buffer, static_cast<std::size_t>(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (outFile) run.out = readFile(*outFile);
    return run;
}

nlohmann::json instancesOf(const nlohmann::json& doc) {
    nlohmann::json all = nlohmann::json::array();
    // Appends one array per query, so the result is nested, not flattened.
    for (const auto& q : doc["queries"]) all.push_back(q["instances"]);
    return all;
}

}  // namespace spfw::test
