#include "RunTorvin.h"

#include "TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace spfw::test {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json TorvinResult::json() const {
    try {
        return nlohmann::json::parse(out);
    } catch (const std::exception& e) {
        // Not fatal: the test goes on with a null document, and the message carries both streams
        // to show what was printed instead.
        ADD_FAILURE() << "torvin did not print JSON: " << e.what() << "\nstdout:\n" << out << "\nstderr:\n" << err;
        return nlohmann::json();
    }
}

TorvinResult runProgram(const std::vector<std::string>& argv, const std::string& input) {
    const TempDir dir("torvin-run");
    const std::string outPath = dir / "out", errPath = dir / "err";
    const std::string inPath = dir.writeText("in", input).string();
    // execvp wants writable char pointers, so the arguments are copied. The pointers in cargv lead
    // into these strings, which must not change or go away before the call.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = fork();
    // The paths and arguments were built before the fork, so the child only makes system calls and
    // allocates nothing.
    if (pid == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(cargv[0], cargv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and buffered output
        // inherited from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TorvinResult result;
    // A child ended by a signal is reported as a shell would do it: signal 11 gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

TorvinResult runTorvin(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv{SPFW_TORVIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, input);
}

namespace {
std::filesystem::path pluginDir() {
    return std::filesystem::path(SPFW_TORVIN).parent_path().parent_path() / "lib" / "torvin" / "plugins";
}
}  // namespace

std::filesystem::path spfirmwarevpdPlugin() { return pluginDir() / "spfirmwarevpd.pi.so"; }
std::filesystem::path serverinventoryPlugin() { return pluginDir() / "serverinventory.pi.so"; }

TempProfile::TempProfile(const std::string& json, const std::string& name) {
    char dirTemplate[] = "/tmp/torvin-profile-XXXXXX";
    const char* d = mkdtemp(dirTemplate);
    // Never fall back to a shared folder: the destructor removes dir_.
    if (d == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = d;
    path_ = dir_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete when the
    // constructor returns.
    std::ofstream(path_, std::ios::binary) << json;
}

TempProfile::~TempProfile() { std::filesystem::remove_all(dir_); }

std::string TempProfile::dir() const { return dir_; }

}  // namespace spfw::test
