#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace spfw::test {

using Bytes = std::vector<std::uint8_t>;

// The account the simulated BMC knows; the password must show up nowhere in
// what torvin prints or logs.
inline const std::string kBmcUser = "admin";
inline const std::string kBmcPassword = "Kx9-Tessal-71";

struct FruSetup {
    std::uint8_t id = 0;
    std::string locatorName;     // empty: no FRU Device Locator record names it
    bool logical = true;         // false: the record says it is a SEEPROM on a private bus
    std::optional<Bytes> image;  // empty: the device has no FRU data
};

struct BmcSetup {
    bool vexaDevice = true;  // load the module that plays the card's controller
    Bytes vexaAnswer;        // completion code, then what the device holds
    std::vector<FruSetup> frus;
    // What Get Device ID says of FRU device 0; empty: that it is there when
    // `frus` gives it an image.
    std::optional<bool> fruInventoryDevice;
};

// OpenIPMI's ipmi_sim on 127.0.0.1 and a free UDP port, in a temporary
// directory of its own, with a configuration written from a BmcSetup. It is
// stopped and its directory removed when the object goes, whatever the test's
// outcome; it also dies with the test process.
class SimulatedBmc {
public:
    // Where ipmi_sim is; empty when it is not installed.
    static std::string simulatorPath();

    explicit SimulatedBmc(const BmcSetup& setup);
    ~SimulatedBmc();
    SimulatedBmc(const SimulatedBmc&) = delete;
    SimulatedBmc& operator=(const SimulatedBmc&) = delete;

    // False (and problem() says why, with the simulator's output) when it did
    // not come up answering.
    bool ready() const { return ready_; }
    const std::string& problem() const { return problem_; }

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // A file holding the password, readable by its owner only.
    const std::string& passwordFile() const { return passwordFile_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Stops the simulator (once) and returns everything it printed.
    std::string stop();

private:
    bool start(const BmcSetup& setup);
    bool waitUntilAnswering();

    std::filesystem::path dir_;
    std::string passwordFile_;
    std::uint16_t port_ = 0;
    std::uint16_t productId_ = 0;
    pid_t pid_ = -1;
    int stdinPipe_ = -1;
    bool ready_ = false;
    std::string problem_;
};

}  // namespace spfw::test
