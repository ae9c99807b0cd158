/*
 * Runs this same executable again as a child process with its standard output on a pipe, and
 * gathers what it prints into one string of limited size. The parent reads to the end of the
 * output or to the limit, closes its read end, reaps the child, and only then judges the result,
 * so that a ProfileQueryError about the child's output or exit leaves no zombie behind. On Windows
 * nothing is started and the call throws.
 */
#include "diff/ProfileQuery.h"

#include "run/InstallLayout.h"

#if defined(_WIN32)

namespace torvin::cli {

std::string queryProfile(const std::filesystem::path& profile) {
    throw ProfileQueryError(profile.string() +
                            ": on Windows, diff compares documents only: write them with `torvin query --format json`");
}

}  // namespace torvin::cli

#else

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace torvin::cli {

namespace {

// Owns both descriptors of a pipe. A closed end is marked -1, so closeEnd may be called early and
// the destructor still closes each end once, also when a throw leaves queryProfile.
class Pipe {
public:
    Pipe() {
        if (pipe(fds_.data()) != 0) throw ProfileQueryError(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return fds_[0]; }
    int writeEnd() const { return fds_[1]; }
    void closeEnd(int end) {
        if (fds_[end] >= 0) close(fds_[end]);
        fds_[end] = -1;
    }

private:
    std::array<int, 2> fds_{-1, -1};
};

}  // namespace

std::string queryProfile(const std::filesystem::path& profile) {
    const std::string torvin = executablePath().string();
    const std::string file = profile.string();
    std::array<std::string, 6> args{torvin, "query", "--profile", file, "--format", "json"};
    std::array<char*, 7> argv{};
    // The pointers refer into args, which must stay unchanged until the spawn returns. The seventh
    // element stays null and ends the list.
    for (std::size_t i = 0; i < args.size(); ++i) argv[i] = args[i].data();

    Pipe out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.writeEnd(), STDOUT_FILENO);
    // Without this the child would hold a reader of its own pipe and would get no SIGPIPE once the
    // parent stops reading.
    posix_spawn_file_actions_addclose(&actions, out.readEnd());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, torvin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw ProfileQueryError(file + ": cannot run " + torvin + ": " + std::strerror(spawned));
    // The parent's copy of the write end has to go before the loop, or read would never report the
    // end of the output.
    out.closeEnd(1);

    std::string text;
    std::array<char, 65536> chunk{};
    bool tooLong = false;
    for (;;) {
        const ssize_t n = read(out.readEnd(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Tested before appending, so text never grows past the limit; a document of exactly
        // kMaxDocumentBytes is accepted.
        if (text.size() + static_cast<std::size_t>(n) > kMaxDocumentBytes) {
            tooLong = true;
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    out.closeEnd(0);  // a child still writing gets SIGPIPE rather than blocking
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (tooLong)
        throw ProfileQueryError(file + ": the query printed more than " + std::to_string(kMaxDocumentBytes >> 20) +
                                " MiB");
    if (!WIFEXITED(status))
        throw ProfileQueryError(file + ": the query was ended by signal " + std::to_string(WTERMSIG(status)));
    // A failed query (1) and a source that could not be read (4) still print
    // the document, which says so; the caller reads it from there.
    const int code = WEXITSTATUS(status);
    // Exit code 4 with output returns the text, while 4 with no output throws, as does 2 with or
    // without output.
    if (code != 0 && !((code == 1 || code == 4) && !text.empty()))
        throw ProfileQueryError(file + ": the query exited with " + std::to_string(code));
    return text;
}

}  // namespace torvin::cli

#endif
