#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "LoopbackPort.h"
#include "RunTorvin.h"
#include "TempDir.h"

extern char** environ;

namespace spfw::test {
namespace {

// The body of GET /metrics, or nothing while the exporter does not answer.
std::optional<std::string> scrape(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::string> body;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET /metrics HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
            std::string answer;
            std::array<char, 65536> chunk{};
            for (ssize_t n; (n = read(fd, chunk.data(), chunk.size())) > 0;)
                answer.append(chunk.data(), static_cast<std::size_t>(n));
            const auto end = answer.find("\r\n\r\n");
            if (answer.rfind("HTTP/1.0 200", 0) == 0 && end != std::string::npos) body = answer.substr(end + 4);
        }
    }
    if (fd >= 0) close(fd);
    return body;
}

// node_exporter serving a textfile folder on a loopback port, with no other
// collector; stopped when the object goes.
class NodeExporter {
public:
    NodeExporter(const std::filesystem::path& textfileDir, std::uint16_t port) : port_(port) {
        std::vector<std::string> args{SPFW_NODE_EXPORTER, "--web.listen-address=127.0.0.1:" + std::to_string(port),
                                      "--collector.disable-defaults", "--collector.textfile",
                                      "--collector.textfile.directory=" + textfileDir.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (textfileDir.parent_path() / "exporter.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~NodeExporter() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    NodeExporter(const NodeExporter&) = delete;
    NodeExporter& operator=(const NodeExporter&) = delete;

    // The first answer within the time limit.
    std::optional<std::string> scrapeWhenUp() const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
            if (auto body = scrape(port_)) return body;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

private:
    std::uint16_t port_;
    pid_t pid_ = -1;
};

// A series as a set of its name, labels and value, whatever order the
// labels are written in: name{a="1",b="2"} 1 -> {"name", "a=\"1\"", "b=\"2\"", "1"}.
using Series = std::multiset<std::string>;

// The value in its shortest form, as the exporter writes it again:
// torvin's "0.001050" is its "0.00105".
std::string sampleValue(const std::string& text) {
    std::array<char, 32> shortest{};
    const auto end =
        std::to_chars(shortest.data(), shortest.data() + shortest.size(), std::strtod(text.c_str(), nullptr));
    return std::string(shortest.data(), end.ptr);
}

Series seriesOf(const std::string& line) {
    Series out;
    const auto open = line.find('{');
    const auto close = line.rfind('}');
    if (open == std::string::npos) {
        out.insert(line.substr(0, line.find(' ')));
        out.insert(sampleValue(line.substr(line.find(' ') + 1)));
        return out;
    }
    out.insert(line.substr(0, open));
    out.insert(sampleValue(line.substr(close + 2)));
    std::string label;
    bool quoted = false;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = line[i];
        if (quoted && c == '\\') {
            label += c;
            label += line[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.insert(label);
            label.clear();
            continue;
        }
        label += c;
    }
    out.insert(label);
    return out;
}

std::set<Series> seriesStartingWith(const std::string& text, const std::string& prefix) {
    std::set<Series> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) out.insert(seriesOf(line));
    }
    return out;
}

// The textfile a run of torvin wrote is what a scrape of node_exporter
// returns, every series with its labels, and the exporter read it cleanly.
TEST(MetricsScrape, NodeExporterServesTheMetricsOfARun) {
    const TempDir dir("spfw-metrics");
    std::filesystem::create_directories(dir / "textfile");
    const auto run = runTorvin(
        {"query", "--profile", std::string(SPFW_PROFILES_DIR) + "/vpd-two-node.json", "--format", "prometheus"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Written beside and renamed, as a cron job does, so that the exporter
    // never reads half a file.
    std::ofstream(dir / "textfile/torvin.prom.tmp") << run.out;
    std::filesystem::rename(dir / "textfile/torvin.prom.tmp", dir / "textfile/torvin.prom");

    const NodeExporter exporter(dir / "textfile", freeLoopbackPort(SOCK_STREAM));
    const std::optional<std::string> scraped = exporter.scrapeWhenUp();
    ASSERT_TRUE(scraped) << readFile(dir / "exporter.log");

    const std::set<Series> written = seriesStartingWith(run.out, "torvin_");
    EXPECT_GT(written.size(), 10u);
    EXPECT_EQ(seriesStartingWith(*scraped, "torvin_"), written) << *scraped;
    EXPECT_EQ(seriesStartingWith(*scraped, "node_textfile_scrape_error"),
              std::set<Series>{seriesOf("node_textfile_scrape_error 0")})
        << *scraped;
    const auto check = runProgram({SPFW_PROMTOOL, "check", "metrics"}, *scraped);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace spfw::test
