/*
 * Runs ipmi_sim as a child process for one test. The constructor makes a private directory, then
 * each start attempt picks a port and a product ID, writes the LAN and emulator configuration from
 * the BmcSetup, forks the simulator and polls it until a real IPMI session returns that product
 * ID. A failed attempt is stopped and repeated with a new port and ID. The child's life hangs on
 * the write end of its stdin pipe, which stop() closes before it reaps the process. The directory
 * must outlast stop(), because the simulator's log is read from it.
 */
#include "SimulatedBmc.h"
#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <freeipmi/freeipmi.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace spfw::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// These limits hold for each attempt, not for the whole start: four silent attempts can wait about
// 20 s, plus up to 2 s for each stop between them.
constexpr auto kStartLimit = std::chrono::seconds(5);
constexpr auto kStopLimit = std::chrono::seconds(2);
constexpr int kStartAttempts = 4;

// A file that cannot be opened reads as empty text, so callers need no check of their own.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text, mode_t mode = 0600) {
    // The temporary stream dies at the end of this statement, so the text is flushed and the file
    // closed before the mode is set.
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

std::string hex(unsigned value) {
    // Eight characters hold "0x", up to five digits and the terminator, enough for a 16-bit
    // product ID such as 0x3e82.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02x", value);
    return text.data();
}

// Every simulator of this test process gets its own product ID, so that a
// second simulator that took the same port (ipmi_sim sets SO_REUSEADDR) is
// noticed by the readiness check.
std::uint16_t nextProductId() {
    static std::atomic<unsigned> counter{0};
    // The result lies in 1 to FFFEh. Process 1000 gives its first simulator 16000 + 1, plus 1,
    // which is 16002 or 3E82h. The shift leaves neighbouring process IDs 16 apart, so their first
    // simulators differ.
    return static_cast<std::uint16_t>(((static_cast<unsigned>(getpid()) << 4) + ++counter) % 0xFFFE + 1);
}

std::string lanConf(std::uint16_t port, const std::string& module, const fs::path& answer) {
    std::string conf = "name \"torvintest\"\n";
    if (!module.empty()) conf += "loadlib \"" + module + "\" \"" + answer.string() + "\"\n";
    conf +=
        "set_working_mc 0x20\n"
        "  startlan 1\n"
        "    addr 127.0.0.1 " +
        std::to_string(port) +
        "\n"
        "    priv_limit admin\n"
        "    allowed_auths_callback md5\n"
        "    allowed_auths_user md5\n"
        "    allowed_auths_operator md5\n"
        "    allowed_auths_admin md5\n"
        "    guid a123456789abcdefa123456789abcdef\n"
        "  endlan\n"
        "  user 2 true \"" +
        kBmcUser + "\" \"" + kBmcPassword + "\" admin 10 md5\n";
    return conf;
}

// A FRU Device Locator record (SDR type 11h) for a device on the BMC itself.
std::string locatorRecord(const FruSetup& fru) {
    const std::string& name = fru.locatorName;
    // The length byte counts the 11 bytes from 0x20 to the name's type/length byte, then the name:
    // "FRU1" gives 0x0f. C0h in the type/length byte marks 8-bit text and leaves five bits for the
    // length (0xc4 here), so a name must not exceed 31 bytes. Adding or dropping a byte means
    // changing the 11.
    std::string line = "main_sdr_add 0x20 0x00 0x00 0x51 0x11 " + hex(11 + static_cast<unsigned>(name.size())) +
                       " 0x20 " + hex(fru.id) + (fru.logical ? " 0x80" : " 0x00") + " 0x00 0x00 0x10 0x00 0x0a " +
                       hex(fru.id) + " 0x00 " + hex(0xC0 | static_cast<unsigned>(name.size()));
    // Without the cast a character above 7Fh would be sign-extended where char is signed, and
    // hex() would cut off the result.
    for (const char c : name) line.append(" ").append(hex(static_cast<unsigned char>(c)));
    return line + "\n";
}

// Get Device ID's Additional Device Support: sensor, SDR repository, SEL,
// IPMB event receiver, chassis, and bit 3 when the BMC holds FRU device 0.
unsigned deviceSupport(const BmcSetup& setup) {
    // An explicit fruInventoryDevice wins, which lets a test make the BMC's claim contradict the
    // FRU data it holds. A FRU 0 without an image does not count as present.
    const bool device0 = setup.fruInventoryDevice.value_or(
        std::any_of(setup.frus.begin(), setup.frus.end(), [](const FruSetup& f) { return f.id == 0 && f.image; }));
    return device0 ? 0x9f : 0x97;
}

std::string emuFile(const BmcSetup& setup, std::uint16_t productId, const fs::path& dir) {
    std::string emu = "mc_setbmc 0x20\nmc_add 0x20 0 no-device-sdrs 0x23 9 8 " + hex(deviceSupport(setup)) +
                      " 0x1291 " + hex(productId) + "\n";
    // The image file is named by FRU ID, so IDs must be unique within a setup. A FRU may have
    // data, a locator record, both or neither, and each is written on its own.
    for (const FruSetup& fru : setup.frus) {
        if (fru.image) {
            const fs::path file = dir / ("fru" + std::to_string(fru.id) + ".bin");
            writeFile(file, std::string(fru.image->begin(), fru.image->end()));
            emu += "mc_add_fru_data 0x20 " + hex(fru.id) + " " + std::to_string(fru.image->size()) + " file 0 \"" +
                   file.string() + "\"\n";
        }
        if (!fru.locatorName.empty()) emu += locatorRecord(fru);
    }
    return emu + "mc_enable 0x20\n";
}

bool portBound(std::uint16_t port) {
    std::array<char, 16> local{};
    std::snprintf(local.data(), local.size(), "0100007F:%04X", port);
    return readFile("/proc/net/udp").find(local.data()) != std::string::npos;
}

// The product ID of the BMC answering on the port, through a real session.
std::optional<std::uint16_t> answeringProduct(const std::string& address) {
    ipmi_ctx_t context = ipmi_ctx_create();
    if (context == nullptr) return std::nullopt;
    std::optional<std::uint16_t> product;
    // Cipher suite 3, with a session timeout of 300 ms and retransmission after 100 ms. The short
    // timeout lets the readiness loop try again several times within its limit.
    if (ipmi_ctx_open_outofband_2_0(context, address.c_str(), kBmcUser.c_str(), kBmcPassword.c_str(), nullptr, 0,
                                    IPMI_PRIVILEGE_LEVEL_OPERATOR, 3, 300, 100,
                                    IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_OPEN_SESSION_PRIVILEGE, 0) == 0) {
        const std::uint8_t getDeviceId[] = {0x01};
        std::array<std::uint8_t, 64> answer{};
        const int got = ipmi_cmd_raw(context, 0, 0x06, getDeviceId, 1, answer.data(), answer.size());
        // The raw answer starts with the command and the completion code, which puts the product
        // ID at bytes 11 and 12, low byte first: 82h 3Eh is 3E82h. Thirteen bytes are needed
        // before byte 12 may be read.
        if (got >= 13 && answer[1] == 0) product = static_cast<std::uint16_t>(answer[11] | answer[12] << 8);
        ipmi_ctx_close(context);
    }
    ipmi_ctx_destroy(context);
    return product;
}

}  // namespace

std::string SimulatedBmc::simulatorPath() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / "ipmi_sim";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

SimulatedBmc::SimulatedBmc(const BmcSetup& setup) {
    std::string pattern = (fs::temp_directory_path() / "torvin-bmc-XXXXXX").string();
    // mkdtemp replaces the X's in place. On failure dir_ stays empty, which tells stop() and the
    // destructor that there is nothing to read or remove.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a temporary directory";
        return;
    }
    dir_ = pattern;
    fs::create_directory(dir_ / "state");
    passwordFile_ = (dir_ / "password").string();
    writeFile(passwordFile_, kBmcPassword + "\n");
    writeFile(dir_ / "vexa-answer.bin", std::string(setup.vexaAnswer.begin(), setup.vexaAnswer.end()));
    for (int attempt = 0; attempt < kStartAttempts && !ready_; ++attempt) {
        // Reaps the previous child and closes its pipe before start() overwrites pid_ and
        // stdinPipe_. An earlier attempt's problem_ is kept even if a later one succeeds, so it
        // has meaning only while ready() is false.
        if (attempt > 0) stop();
        ready_ = start(setup) && waitUntilAnswering();
    }
}

SimulatedBmc::~SimulatedBmc() {
    stop();
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool SimulatedBmc::start(const BmcSetup& setup) {
    const std::string simulator = simulatorPath();
    port_ = freeLoopbackPort(SOCK_DGRAM);
    productId_ = nextProductId();
    writeFile(dir_ / "lan.conf", lanConf(port_, setup.vexaDevice ? VEXA_SIM_MODULE : "", dir_ / "vexa-answer.bin"));
    writeFile(dir_ / "bmc.emu", emuFile(setup, productId_, dir_));

    int pipeEnds[2];
    // The test keeps the write end; no other child may inherit it, so that
    // the simulator sees end of file (and exits) when the test lets go.
    if (simulator.empty() || port_ == 0 || pipe2(pipeEnds, O_CLOEXEC) != 0) {
        problem_ = "cannot start ipmi_sim";
        return false;
    }
    // These strings are built before the fork because the child of a process with several threads
    // must not allocate memory before exec.
    const std::string conf = (dir_ / "lan.conf").string(), emu = (dir_ / "bmc.emu").string(),
                      state = (dir_ / "state").string(), out = (dir_ / "sim.out").string();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Linux sends this signal when the thread that forked ends, so that thread must outlive
        // the simulator. The parent check below covers a parent that died before prctl took
        // effect, when no signal would come.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        // dup2 clears close-on-exec on the copy, so descriptor 0 survives exec while both original
        // pipe ends close.
        dup2(pipeEnds[0], 0);
        dup2(log, 1);
        dup2(log, 2);
        execl(simulator.c_str(), "ipmi_sim", "-c", conf.c_str(), "-f", emu.c_str(), "-s", state.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[0]);
    // Stored before the fork result is checked, so that stop() also closes the pipe after a failed
    // fork.
    stdinPipe_ = pipeEnds[1];
    if (pid_ < 0) {
        problem_ = "fork failed";
        return false;
    }
    return true;
}

bool SimulatedBmc::waitUntilAnswering() {
    const auto deadline = Clock::now() + kStartLimit;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child. Clearing pid_ keeps stop() from waiting for,
            // or killing, a process ID that may be in use again.
            pid_ = -1;
            problem_ = "ipmi_sim exited at start:\n" + readFile(dir_ / "sim.out");
            return false;
        }
        if (portBound(port_)) {
            const std::optional<std::uint16_t> product = answeringProduct(address());
            if (product && *product == productId_) return true;
            // A different product ID means waiting longer is no use, so the attempt ends at once
            // and the constructor tries another port. No answer at all only means polling again.
            if (product) {
                problem_ = "another BMC simulator answers on port " + std::to_string(port_);
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The 5 s in this text is written out and must follow kStartLimit.
    problem_ = "ipmi_sim did not answer within 5 s:\n" + readFile(dir_ / "sim.out");
    return false;
}

// Closing the pipe asks the simulator to exit by end of file; SIGKILL follows only after
// kStopLimit. Both members are reset, so a second call merely reads the log again.
std::string SimulatedBmc::stop() {
    if (stdinPipe_ >= 0) {
        close(stdinPipe_);
        stdinPipe_ = -1;
    }
    if (pid_ > 0) {
        const auto deadline = Clock::now() + kStopLimit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid_ = -1;
    }
    return dir_.empty() ? std::string() : readFile(dir_ / "sim.out");
}

}  // namespace spfw::test
