#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "AnsibleWorkspace.h"
#include "FruImage.h"
#include "LoopbackPort.h"
#include "SimulatedBmc.h"

namespace spfw::test {
namespace {

using nlohmann::json;

constexpr int kBmcs = 20;
const char* const kCollectTask = "Firmware and parts (torvin)";
const char* const kDownHost = "bmc-down";

// A Vexa machine without an SP of its own: the card's version request and
// the FRU devices are all the IPMI the query sends.
const char* const kVexaMachine = R"({"format": 1, "description": "Vexa machine", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_TapeDrive": []}}})";

struct FleetBmc {
    std::string host;
    std::string vexaVersion;  // as torvin reports it
    std::vector<std::string> fruSerials;
    BmcSetup setup;
};

// Texts of numbers written through a stream: GCC 12 at -O3 sees overlapping
// copies in the same texts built with operator+ (a false -Wrestrict).
template <class... Parts>
std::string text(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// BMC `index`: its card holds "4.<index>.0-B" (reported 4.<index>.0B); one
// FRU device, two on every other BMC, with serial numbers of its own.
FleetBmc fleetBmc(int index) {
    FleetBmc bmc;
    bmc.host = text("bmc", 100 + index).erase(3, 1);
    const std::string held = text("4.", index, ".0-B");
    bmc.vexaVersion = text("4.", index, ".0B");
    bmc.setup.vexaAnswer = Bytes{0x00};
    for (const char c : held + std::string(9, '\0')) bmc.setup.vexaAnswer.push_back(static_cast<std::uint8_t>(c));
    for (int f = 1; f <= 1 + index % 2; ++f) {
        const std::string serial = text("S", index, "-", f);
        bmc.fruSerials.push_back(serial);
        bmc.setup.frus.push_back(FruSetup{static_cast<std::uint8_t>(f), text("PSU", f), true,
                                          fruImage(BoardArea{"Acme Power", "PSU board", serial + "B", "BP-1"},
                                                   ProductArea{"Acme", "PSU 750W", "PP-750", serial})});
    }
    return bmc;
}

TEST(BmcFleet, OnePlayWithForksAsksEveryBmcAndTheDownOneFailsWithTheReason) {
    AnsibleWorkspace workspace(kBmcs + 1);
    ASSERT_TRUE(workspace.ready()) << workspace.problem();

    // One after another: a simulator started while another is still being
    // checked could take its port (ipmi_sim sets SO_REUSEADDR) unnoticed.
    std::vector<FleetBmc> bmcs;
    std::vector<std::unique_ptr<SimulatedBmc>> simulators;
    const auto starting = std::chrono::steady_clock::now();
    for (int i = 1; i <= kBmcs; ++i) {
        bmcs.push_back(fleetBmc(i));
        simulators.push_back(std::make_unique<SimulatedBmc>(bmcs.back().setup));
        ASSERT_TRUE(simulators.back()->ready()) << simulators.back()->problem();
    }
    std::cout << "[fleet] " << kBmcs << " simulators started: "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - starting).count() << " s\n";

    const auto profile = workspace.dir() / "vexa-machine.json";
    std::ofstream(profile) << kVexaMachine;
    // No ansible_connection: the collection's task itself runs BMC hosts on
    // the controller (SSH to these names would leave every host unreachable).
    std::ostringstream inventory;
    inventory << "[bmcs]\n";
    for (int i = 0; i < kBmcs; ++i) inventory << bmcs[i].host << " torvin_bmc=" << simulators[i]->address() << "\n";
    inventory << kDownHost << " torvin_bmc=127.0.0.1:" << freeLoopbackPort(SOCK_DGRAM) << "\n"
              << "[bmcs:vars]\ntorvin_source=bmc\ntorvin_profile=" << profile.string()
              << "\ntorvin_bmc_user=" << kBmcUser << "\ntorvin_bmc_password=" << kBmcPassword
              << "\ntorvin_classes='[\"VeltroSG_Vexa\", \"VeltroSG_IPMIFRU\"]'\n"
              << "torvin_executable=" << SPFW_TORVIN << "\n";
    std::ofstream(workspace.dir() / "hosts.ini") << inventory.str();

    const PlaybookRun run = workspace.play("torvin.fleet.inventory", workspace.dir() / "hosts.ini",
                                           {"-e", "torvin_out=" + (workspace.dir() / "out").string()});
    std::cout << "[fleet] " << kBmcs << " BMCs and one down, " << kBmcs + 1 << " forks: " << run.seconds
              << " s wall, torvin " << run.torvinSeconds(kCollectTask) << " s added up over the hosts\n";
    EXPECT_EQ(run.result.exitCode, 2) << run.result.err;

    for (const FleetBmc& bmc : bmcs) {
        SCOPED_TRACE(bmc.host);
        const json result = run.hostResult(kCollectTask, bmc.host);
        ASSERT_FALSE(result.value("failed", false)) << result;
        EXPECT_TRUE(std::filesystem::exists(workspace.dir() / ("out/" + bmc.host + ".json")));
        const json facts = result["ansible_facts"]["firmware"];
        EXPECT_EQ(facts["vexa"]["version"], bmc.vexaVersion);
        std::vector<std::string> serials;
        for (const json& fru : facts["ipmi_frus"]) serials.push_back(fru["serial_number"]);
        EXPECT_EQ(serials, bmc.fruSerials) << facts["ipmi_frus"];
        EXPECT_EQ(facts["problems"], json::array());
    }

    const json down = run.hostResult(kCollectTask, kDownHost);
    std::cout << "[fleet] the down BMC: torvin " << down.value("torvin_seconds", 0.0) << " s\n";
    EXPECT_EQ(down["failed"], true) << down;
    EXPECT_EQ(down["rc"], 4) << down;
    EXPECT_FALSE(down["problems"].empty()) << down;
    // torvin's verdict, without the log lines it copied to standard error.
    const std::string reason = down["msg"];
    EXPECT_EQ(reason.rfind("torvin: BMC 127.0.0.1:", 0), 0u) << reason;
    EXPECT_EQ(reason.find("[core"), std::string::npos) << reason;
    EXPECT_FALSE(std::filesystem::exists(workspace.dir() / ("out/" + std::string(kDownHost) + ".json")));

    // no_log keeps the password out of everything Ansible printed.
    EXPECT_EQ(run.result.out.find(kBmcPassword), std::string::npos);
    EXPECT_EQ(run.result.err.find(kBmcPassword), std::string::npos);
}

}  // namespace
}  // namespace spfw::test
