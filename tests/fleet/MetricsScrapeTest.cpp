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

#include "FleetProfiles.h"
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

// The tree a Debian package or `cmake --install` lays out, in a folder of its
// own; the test fails when the install does.
class InstalledTree {
public:
    InstalledTree() {
        const auto install = runProgram({SPFW_CMAKE, "--install", SPFW_BUILD_DIR, "--prefix", prefix().string()});
        EXPECT_EQ(install.exitCode, 0) << install.out << install.err;
    }
    std::filesystem::path prefix() const { return dir_ / "usr"; }

private:
    TempDir dir_{"spfw-installed"};
};

// The installed torvin-textfile with its settings in the environment, as the
// service hands them over.
TorvinResult runTextfile(const InstalledTree& tree, const std::filesystem::path& file,
                         const std::vector<std::string>& settings, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/env", "TORVIN=" + (tree.prefix() / "bin/torvin").string(),
                                  "TORVIN_TEXTFILE=" + file.string()};
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.push_back((tree.prefix() / "lib/torvin/torvin-textfile").string());
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

std::string sampleOf(const std::string& metrics, const std::string& metric) {
    std::istringstream lines(metrics);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(metric + " ", 0) == 0) return line.substr(metric.size() + 1);
    }
    return "(none)";
}

// The second plug-in's firmware identities are series of their own, told
// apart by the identity's InstanceID: servers on three BIOS releases each
// give one series with id bios (the same on every server and run) that
// carries the server's version, as node_exporter serves it.
TEST(MetricsScrape, EachServersBiosIdentityIsOneSeriesWithItsVersion) {
    const TempDir dir("spfw-identity");
    std::filesystem::create_directories(dir / "textfile");
    const NodeExporter exporter(dir / "textfile", freeLoopbackPort(SOCK_STREAM));
    std::set<std::string> versionsSeen;
    for (const int index : {1, 3, 7}) {  // current, behind and ahead (FleetProfiles.cpp)
        const FleetServer server = fleetServer(index);
        SCOPED_TRACE(server.host);
        const auto profile = dir / (server.host + ".json");
        std::ofstream(profile) << server.profile.dump();
        const auto run = runTorvin({"query", "--profile", profile.string(), "--format", "prometheus"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ofstream(dir / "textfile/torvin.prom.tmp") << run.out;
        std::filesystem::rename(dir / "textfile/torvin.prom.tmp", dir / "textfile/torvin.prom");

        const auto scraped = exporter.scrapeWhenUp();
        ASSERT_TRUE(scraped) << readFile(dir / "exporter.log");
        const std::string version = std::string("version=\"-[D6E150AUS-") + server.bios + "]-\"";
        // Each identity torvin writes has an id of its own (a set of series
        // would hide a repeated one); node_exporter writes the labels in its
        // own order.
        std::multiset<std::string> ids;
        std::istringstream written(run.out);
        for (std::string line; std::getline(written, line);) {
            if (line.rfind("torvin_firmware_info{class=\"Torvin_SoftwareIdentity\"", 0) != 0) continue;
            for (const std::string& label : seriesOf(line)) {
                if (label.rfind("id=", 0) == 0) ids.insert(label);
            }
        }
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << run.out;
        std::set<Series> biosSeries;
        for (const Series& series : seriesStartingWith(*scraped, "torvin_firmware_info{")) {
            if (series.count("class=\"Torvin_SoftwareIdentity\"") && series.count("id=\"bios\"")) {
                biosSeries.insert(series);
            }
        }
        ASSERT_EQ(biosSeries.size(), 1u) << *scraped;
        const Series& bios = *biosSeries.begin();
        for (const std::string label : {"name=\"BIOS\"", "node=\"\"", "manufacturer=\"Veltro\""}) {
            EXPECT_EQ(bios.count(label), 1u) << label;
        }
        EXPECT_EQ(bios.count(version), 1u) << version;
        versionsSeen.insert(version);
        EXPECT_EQ(sampleOf(*scraped, "torvin_problems"), "0") << *scraped;
        EXPECT_EQ(sampleOf(*scraped, "node_textfile_scrape_error"), "0") << *scraped;
    }
    EXPECT_EQ(versionsSeen.size(), 3u);
}

// The installed service and timer are what systemd accepts and name the
// installed programs; the installed alert rules pass promtool.
TEST(MetricsScrape, TheInstalledServiceTimerAndAlertRulesAreValid) {
    const InstalledTree tree;
    const auto units = tree.prefix() / "lib/systemd/system";
    const std::string service = readFile(units / "torvin-textfile.service");
    EXPECT_NE(service.find("ExecStart=" + (tree.prefix() / "lib/torvin/torvin-textfile").string() + " "),
              std::string::npos)
        << service;
    EXPECT_NE(service.find("TORVIN=" + (tree.prefix() / "bin/torvin").string() + " "), std::string::npos) << service;
    const auto verify =
        runProgram({SPFW_SYSTEMD_ANALYZE, "verify", "--man=no", (units / "torvin-textfile.service").string(),
                    (units / "torvin-textfile.timer").string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;

    const auto rules = tree.prefix() / "share/torvin/prometheus/torvin-alerts.yml";
    const auto check = runProgram({SPFW_PROMTOOL, "check", "rules", rules.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // Each alert fires for the host that shows its fault, and only there.
    const TempDir dir("spfw-rules");
    std::filesystem::copy_file(rules, dir / "torvin-alerts.yml");
    std::filesystem::copy_file(std::string(SPFW_FLEET_DATA_DIR) + "/torvin-alerts.test.yml",
                               dir / "torvin-alerts.test.yml");
    const auto unit = runProgram({SPFW_PROMTOOL, "test", "rules", (dir / "torvin-alerts.test.yml").string()});
    EXPECT_EQ(unit.exitCode, 0) << unit.out << unit.err;
}

// Whatever torvin's exit code, the textfile is replaced whole: a failed run
// leaves torvin_collection_success 0 where the last good run's 1 was (the
// alert on it can fire), no temporary file stays behind, and node_exporter
// reads every version of the file without an error.
TEST(MetricsScrape, TheTextfileTellsEveryFailedRun) {
    const InstalledTree tree;
    const TempDir dir("spfw-textfile");
    std::filesystem::create_directories(dir / "textfile");
    std::filesystem::create_directories(dir / "no-sysfs");
    const auto file = dir / "textfile/torvin.prom";
    const NodeExporter exporter(dir / "textfile", freeLoopbackPort(SOCK_STREAM));
    const std::string profile = (tree.prefix() / "share/torvin/profiles/default.json").string();

    struct Case {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::string> args;
        int exitCode;
        const char* success;
        const char* problem;  // a text the torvin_problem series holds, or nothing
    };
    const std::vector<Case> cases{
        {"a good run", {}, {"--profile", profile}, 0, "1", nullptr},
        {"no SMBIOS table (exit 4)",
         {"TORVIN_ROOT=" + (dir / "no-sysfs").string()},
         {"--live"},
         4,
         "0",
         "this machine shows no SMBIOS table"},
        {"a good run again", {}, {"--profile", profile}, 0, "1", nullptr},
        {"bad usage: torvin prints no metrics", {}, {"--no-such-option"}, 2, "0", "exited with 2"},
        {"the time limit",
         {"TORVIN_TIMEOUT=1", "TORVIN_BMC_PASSWORD=x"},
         {"--profile", profile, "--bmc", "127.0.0.1:9", "--bmc-user", "admin"},
         124,
         "0",
         "stopped after the time limit of 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = runTextfile(tree, file, c.settings, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string written = readFile(file);
        EXPECT_EQ(sampleOf(written, "torvin_collection_success"), c.success) << written;
        if (c.problem) {
            EXPECT_NE(written.find(c.problem), std::string::npos) << written;
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "textfile"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"torvin.prom"});

        const auto scraped = exporter.scrapeWhenUp();
        ASSERT_TRUE(scraped) << readFile(dir / "exporter.log");
        EXPECT_EQ(sampleOf(*scraped, "torvin_collection_success"), c.success) << *scraped;
        EXPECT_EQ(sampleOf(*scraped, "node_textfile_scrape_error"), "0") << *scraped;
        const auto check = runProgram({SPFW_PROMTOOL, "check", "metrics"}, written);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err << written;
    }
}

}  // namespace
}  // namespace spfw::test
