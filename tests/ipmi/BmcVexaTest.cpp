/*
 * Checks the version torvin reports for a Vexa card that is reached through a BMC, and how it
 * treats the BMC session and its password. The table-driven test gives the simulated device an
 * answer, or makes the BMC refuse or stay silent, then compares the delivered version, the
 * problems listed, standard error and the exit code. The session tests rely on the same good
 * answer: a version of 1.2.3A can only have come from the card, since a failed login yields the
 * default. That makes the version a test of the login as well.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "BmcRun.h"
#include "FruImage.h"
#include "LoopbackPort.h"
#include "SimulatedBmc.h"

namespace spfw::test {

namespace {

// A Vexa machine type with the card among its USB devices and no SP of its
// own: the only IPMI request is the card's version request.
const char* const kVexaMachine = R"({"format": 1, "description": "Vexa machine", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_TapeDrive": []}}})";

// Expected both as the delivered version and inside the reason text that tells of the fallback.
const char* const kDefaultVersion = "1.3.11.37";

// Puts the completion code in front of the held bytes. Zero bytes survive only if the caller
// passes a std::string with its length; a plain literal such as "4.5" ends before its terminator
// and gives four bytes in all.
Bytes deviceAnswer(std::uint8_t completionCode, const std::string& held) {
    Bytes answer{completionCode};
    for (const char c : held) answer.push_back(static_cast<std::uint8_t>(c));
    return answer;
}

// What torvin meets at the target address. All but nothingListening start the simulator;
// wrongPassword changes only the file handed to torvin, not the BMC.
enum class Peer { simulator, simulatorWithoutModule, wrongPassword, nothingListening };

// One row of the table. version and unread go together: where unread has a text, the default
// version is delivered and a problem is listed, and where it is empty the version is the card's.
struct VexaCase {
    const char* name;
    Peer peer;
    Bytes answer;         // what the device holds (completion code first)
    std::string version;  // of the one VeltroSG_Vexa instance
    std::string message;  // logged on the way
    std::string unread;   // why the card's answer was not read; empty: it was
};

class VexaThroughBmc : public testing::TestWithParam<VexaCase> {};

TEST_P(VexaThroughBmc, ReportsTheCardsVersionOrTheDefault) {
    const VexaCase& c = GetParam();
    // Stays empty for nothingListening, where no simulator is started.
    std::optional<SimulatedBmc> bmc;
    BmcTarget target;
    if (c.peer == Peer::nothingListening) {
        // A UDP port, as IPMI over LAN runs on UDP. The password file stays empty here, so
        // runAgainstBmc passes the password in the environment.
        target.address = "127.0.0.1:" + std::to_string(freeLoopbackPort(SOCK_DGRAM));
    } else {
        ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
        bmc.emplace(BmcSetup{c.peer != Peer::simulatorWithoutModule, c.answer, {}, std::nullopt});
        ASSERT_TRUE(bmc->ready()) << bmc->problem();
        target.address = bmc->address();
        target.passwordFile = bmc->passwordFile();
        if (c.peer == Peer::wrongPassword) {
            target.passwordFile = (bmc->dir() / "wrong-password").string();
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before torvin reads it.
            std::ofstream(target.passwordFile) << "Kx9-Tessal-72\n";
            chmod(target.passwordFile.c_str(), 0600);
        }
    }

    const BmcRun run = runAgainstBmc(kVexaMachine, target, {"VeltroSG_Vexa"});
    // Whenever the card's answer was not read, the version delivered instead
    // is told as the default; a BMC that refuses the login or does not answer
    // is a source that could not be read besides.
    const bool noSession = c.peer == Peer::wrongPassword || c.peer == Peer::nothingListening;
    // Pairs of source and reason in the order torvin must list them, the BMC before the card. An
    // empty reason means that its wording is not checked. A wrong password gives two entries, a
    // NAK from the device one, a good answer none.
    std::vector<std::pair<std::string, std::string>> expected;
    if (noSession) expected.emplace_back("BMC " + target.address + " as " + kBmcUser, "");
    if (!c.unread.empty()) {
        expected.emplace_back("VeltroSG_Vexa", std::string("the version ") + kDefaultVersion +
                                                   " is the plug-in's default, not the card's: " + c.unread);
    }
    // One problem is enough for exit code 4, even though an instance with the default version is
    // still delivered.
    ASSERT_EQ(run.result.exitCode, expected.empty() ? 0 : 4) << run.result.err;
    const auto problems = run.json()["problems"];
    // Stops on a mismatch, because the loop below indexes problems by the positions of expected.
    ASSERT_EQ(problems.size(), expected.size()) << problems;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problems[i]["source"], expected[i].first) << problems;
        if (!expected[i].second.empty()) {
            EXPECT_EQ(problems[i]["reason"], expected[i].second) << problems;
        }
        // Built from the reported values and not the expected ones, so standard error must agree
        // with the JSON even where the reason's wording is left open.
        const std::string line = "torvin: " + problems[i]["source"].get<std::string>() + ": " +
                                 problems[i]["reason"].get<std::string>() + "\n";
        EXPECT_NE(run.result.err.find(line), std::string::npos) << run.result.err;
    }
    // The source is named as the BMC even when no session came about.
    EXPECT_EQ(run.json()["source"]["kind"], "bmc");
    EXPECT_EQ(run.json()["source"]["host"], target.address);
    const auto vexa = run.instances("VeltroSG_Vexa");
    ASSERT_EQ(vexa.size(), 1u) << run.result.out;
    EXPECT_EQ(BmcRun::property(vexa[0], "Version"), c.version);
    EXPECT_EQ(BmcRun::property(vexa[0], "FirmwareVersion"), c.version);
    EXPECT_TRUE(run.logged(c.message)) << run.result.err;
    expectPasswordNowhere(run);
    // However the BMC fails, the run ends within the session timeout and a
    // retransmission or two.
    EXPECT_LT(run.seconds, 6.0);
}

// Seven characters and nine zero bytes, 16 in all after the completion code. The dash and the zero
// bytes are dropped, which leaves 1.2.3A.
const Bytes kGood = deviceAnswer(0x00, std::string("1.2.3-A") + std::string(9, '\0'));

// The rows follow the answer's way through the checks. Codes 82h and 83h are told as the card's
// failure on its bus, but C1h, C3h and D2h as the BMC's own answer. With code 00h the first byte
// decides: if it is 07h or zero, the default is used, though 1.2.3 follows in one row. Otherwise
// dashes, blanks and zero bytes are dropped, so "2.0 - 1" and "(b)[x]" join to 2.01(b)[x]. The
// literal with 07h is split because "\x071" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, VexaThroughBmc,
    testing::Values(VexaCase{"GoodVersionText", Peer::simulator, kGood, "1.2.3A",
                             "Vexa - IPMI command was sent successfully.", ""},
                    VexaCase{"DashesBlanksAndZeroBytesAreDropped", Peer::simulator,
                             deviceAnswer(0x00, std::string("2.0 - 1\0\0 (b)[x]\0", 17)), "2.01(b)[x]",
                             "Vexa - IPMI command was sent successfully.", ""},
                    VexaCase{"ADeviceHoldingLessThanAskedFor", Peer::simulator, deviceAnswer(0x00, "4.5"), "4.5",
                             "Vexa - IPMI command was sent successfully.", ""},
                    VexaCase{"FirstByteNotPrintable", Peer::simulator,
                             deviceAnswer(0x00, std::string("\x07"
                                                            "1.2.3",
                                                            6)),
                             kDefaultVersion, "Vexa - Ineffective response data.",
                             "the card's answer holds no version text"},
                    VexaCase{"FirstByteZero", Peer::simulator, deviceAnswer(0x00, std::string(16, '\0')),
                             kDefaultVersion, "Vexa - Ineffective response data.",
                             "the card's answer holds no version text"},
                    VexaCase{"DeviceNaks", Peer::simulator, deviceAnswer(0x83, ""), kDefaultVersion,
                             "Vexa - Incorrect completion code.",
                             "the card did not answer on its bus: completion code 83h: NAK on write"},
                    VexaCase{"BusError", Peer::simulator, deviceAnswer(0x82, ""), kDefaultVersion,
                             "Vexa - Incorrect completion code.",
                             "the card did not answer on its bus: completion code 82h: bus error"},
                    VexaCase{"BmcWithoutTheCommand", Peer::simulatorWithoutModule, kGood, kDefaultVersion,
                             "Vexa - Bad IPMI completion code.",
                             "the BMC answered with completion code C1h: invalid command"},
                    // The kernel answers with C3h when the BMC does not answer in time.
                    VexaCase{"TimeoutCode", Peer::simulator, deviceAnswer(0xC3, ""), kDefaultVersion,
                             "Vexa - Bad IPMI completion code.", "the BMC answered with completion code C3h: timeout"},
                    VexaCase{"BmcStillStarting", Peer::simulator, deviceAnswer(0xD2, ""), kDefaultVersion,
                             "Vexa - Bad IPMI completion code.",
                             "the BMC answered with completion code D2h: BMC initialization in progress"},
                    VexaCase{"WrongPassword", Peer::wrongPassword, kGood, kDefaultVersion,
                             "Vexa - IPMI command failed to send successfully.", "the IPMI request got no answer"},
                    VexaCase{"NothingListening",
                             Peer::nothingListening,
                             {},
                             kDefaultVersion,
                             "Vexa - IPMI command failed to send successfully.",
                             "the IPMI request got no answer"}),
    [](const testing::TestParamInfo<VexaCase>& info) { return std::string(info.param.name); });

TEST(BmcSession, OneSessionPerRunSharedByFruReadingAndRequestsAndClosedAtExit) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    const Bytes fru = fruImage(BoardArea{"Veltro", "Planar", "Y1", "P1"}, std::nullopt);
    SimulatedBmc bmc(BmcSetup{true, kGood, {{1, "Planar", true, fru}}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    const BmcRun run = runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), bmc.passwordFile()}, {"VeltroSG_Vexa"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    // Shows that FRU data was read in this run although only VeltroSG_Vexa was asked for; without
    // that, the session count below would say nothing about sharing.
    ASSERT_TRUE(run.logged("spfirmwarevpd: There is one VeltroSG_IPMIFRU instance.")) << run.result.err;
    ASSERT_EQ(run.instances("VeltroSG_Vexa").size(), 1u);
    // Torvin has ended by now, so the simulator's output covers its whole session.
    const std::string output = bmc.stop();
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        // Moves on by one character after each hit, so every place where the text starts is
        // counted.
        for (std::size_t at = output.find(what); at != std::string::npos; at = output.find(what, at + 1)) ++n;
        return n;
    };
    // The readiness check's session and torvin's.
    EXPECT_EQ(count("Session started"), 2u) << output;
    // With a session each for FRU reading and the version request, the count would be 3. The
    // closing text must appear as often as the starting one, so no session is left open.
    EXPECT_EQ(count("Session closed: Closed due to request"), 2u) << output;
}

TEST(BmcSession, ThePasswordIsTheFilesFirstLineWithoutItsLineEnd) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{true, kGood, {}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    // No line end, a CR LF pair, and a second line after the password: all three must give the
    // same login.
    for (const std::string& content : {kBmcPassword, kBmcPassword + "\r\n", kBmcPassword + "\nsecond line\n"}) {
        // Binary mode keeps the CR LF as written, and truncation removes the previous round's
        // content. The stream closes at the end of the statement, before torvin runs.
        std::ofstream(bmc.passwordFile(), std::ios::binary | std::ios::trunc) << content;
        const BmcRun run = runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), bmc.passwordFile()}, {"VeltroSG_Vexa"});
        const auto vexa = run.instances("VeltroSG_Vexa");
        ASSERT_EQ(vexa.size(), 1u);
        // The default version here would mean that the login failed, for instance because a line
        // end was taken as part of the password.
        EXPECT_EQ(BmcRun::property(vexa[0], "Version"), "1.2.3A") << run.result.err;
    }
}

TEST(BmcSession, ThePasswordCanComeFromTheEnvironment) {
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc bmc(BmcSetup{true, kGood, {}, std::nullopt});
    ASSERT_TRUE(bmc.ready()) << bmc.problem();
    // The empty file name makes runAgainstBmc leave out the password option and set
    // TORVIN_BMC_PASSWORD instead.
    const BmcRun run = runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), ""}, {"VeltroSG_Vexa"});
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const auto vexa = run.instances("VeltroSG_Vexa");
    ASSERT_EQ(vexa.size(), 1u);
    EXPECT_EQ(BmcRun::property(vexa[0], "Version"), "1.2.3A");
    expectPasswordNowhere(run);
}

}  // namespace

}  // namespace spfw::test
