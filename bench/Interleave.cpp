// Times whole processes in interleaved rounds: every round runs each command
// once, in an order shuffled anew per round, so that a change in the load of
// the machine falls on every command alike. Prints, per command, the median
// wall time with the quartiles and the extremes, and the median CPU time (user
// and system, from wait4) with its quartiles: on a loaded machine the wall
// time holds the waits for a free core, the CPU time does not. A command that
// does not exit 0 ends the run: its time would be that of a failure.
//   spfw_bench_interleave [--rounds N] [--warmup W] NAME=COMMAND...
// COMMAND is split at blanks and run without a shell, its output discarded.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

struct Times {
    double wallMs = 0, cpuMs = 0;
};

double milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Times runOnce(const Command& command) {
    std::vector<char*> argv;
    for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::cerr << "spfw_bench_interleave: cannot run " << command.argv[0] << '\n';
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    const pid_t waited = wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "spfw_bench_interleave: " << command.name << " did not exit 0\n";
        std::exit(2);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime)};
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 100, warmup = 5;
    std::vector<Command> commands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--rounds" || arg == "--warmup") && i + 1 < argc) {
            (arg == "--rounds" ? rounds : warmup) = std::stoi(argv[++i]);
            continue;
        }
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "usage: spfw_bench_interleave [--rounds N] [--warmup W] NAME=COMMAND...\n";
            return 2;
        }
        Command command{arg.substr(0, eq), {}, {}, {}};
        std::istringstream words(arg.substr(eq + 1));
        for (std::string word; words >> word;) command.argv.push_back(word);
        if (command.argv.empty()) {
            std::cerr << "spfw_bench_interleave: " << command.name << " has no command\n";
            return 2;
        }
        commands.push_back(std::move(command));
    }
    if (commands.empty() || rounds < 1) {
        std::cerr << "usage: spfw_bench_interleave [--rounds N] [--warmup W] NAME=COMMAND...\n";
        return 2;
    }
    std::vector<std::size_t> order(commands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 shuffle(20261225);
    for (int round = 0; round < warmup + rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (const std::size_t i : order) {
            const Times times = runOnce(commands[i]);
            if (round < warmup) continue;
            commands[i].ms.push_back(times.wallMs);
            commands[i].cpuMs.push_back(times.cpuMs);
        }
    }
    std::printf("command\tmedian_ms\tq1_ms\tq3_ms\tmin_ms\tmax_ms\tcpu_median_ms\tcpu_q1_ms\tcpu_q3_ms\n");
    for (const Command& c : commands) {
        std::printf("%s\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\n", c.name.c_str(), quantile(c.ms, 0.5),
                    quantile(c.ms, 0.25), quantile(c.ms, 0.75), quantile(c.ms, 0), quantile(c.ms, 1),
                    quantile(c.cpuMs, 0.5), quantile(c.cpuMs, 0.25), quantile(c.cpuMs, 0.75));
    }
    return 0;
}
