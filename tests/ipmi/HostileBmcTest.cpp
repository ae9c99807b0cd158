// A BMC that answers with garbage: empty, truncated and oversize datagrams,
// its own requests echoed, answers duplicated or replayed. torvin drops what
// is not an answer, sends at a bounded rate instead of answering garbage at
// line rate, and says what happened.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "BmcRun.h"
#include "SimulatedBmc.h"

namespace spfw::test {
namespace {

const char* const kVexaMachine = R"({"format": 1, "description": "Vexa machine", "machineType": "5301",
  "sp": {"kind": "none"},
  "host": {"classes": {"VeltroSG_USBDevice": [{"Description": "Vexa Console Device"}], "VeltroSG_TapeDrive": []}}})";

enum class Behaviour { empty, truncated, oversize, echo, duplicated, replayed };

// A UDP peer on loopback that answers each packet as `behaviour` says; the
// last two forward to a real (simulated) BMC and bend its answers.
class HostileBmc {
public:
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back for
    // address(). The same structure, with only its port changed, names the simulator; connecting
    // the upstream socket lets serve() use send and recv without an address. The thread starts
    // last, once both sockets are set up.
    HostileBmc(Behaviour behaviour, std::uint16_t upstreamPort) : behaviour_(behaviour) {
        socket_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        upstream_ = socket(AF_INET, SOCK_DGRAM, 0);
        address.sin_port = htons(upstreamPort);
        connect(upstream_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        thread_ = std::thread([this] { serve(); });
    }
    // The thread is joined before the sockets are closed, so serve() never polls a closed
    // descriptor. Its poll wakes at least every 50 ms to see stop_, which keeps the join short.
    ~HostileBmc() {
        stop_ = true;
        thread_.join();
        close(socket_);
        close(upstream_);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Read by the test while serve() is still counting on its own thread, so the counter is
    // atomic.
    unsigned received() const { return received_; }

private:
    // One loop serves both directions. `peer` holds the sender of the latest packet, and whatever
    // the simulator answers goes to that address, so a single client at a time is assumed.
    void serve() {
        std::vector<std::uint8_t> packet(65536);
        std::vector<std::uint8_t> firstAnswer;
        sockaddr_in peer{};
        socklen_t peerLength = 0;
        pollfd polled[2] = {{socket_, POLLIN, 0}, {upstream_, POLLIN, 0}};
        while (!stop_) {
            // A timeout or a failed poll returns to the loop condition, where stop_ is checked.
            if (poll(polled, 2, 50) <= 0) continue;
            // An ICMP error (torvin's port closed, ipmi_sim gone) stays
            // pending until a receive takes it: without one, poll returns at
            // once forever and this thread spins.
            if (polled[0].revents & (POLLIN | POLLERR)) {
                peerLength = sizeof peer;
                const ssize_t n =
                    recvfrom(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
                // The receive has already taken the pending error. An upstream answer that is
                // ready as well is left for the next round, when poll reports it again.
                if (n < 0) continue;
                ++received_;
                const auto reply = [&](const std::uint8_t* bytes, std::size_t size) {
                    sendto(socket_, bytes, size, 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
                };
                // Still below the largest UDP payload over IPv4, 65507 bytes, so it can be sent as
                // one datagram.
                const std::vector<std::uint8_t> big(60000, 0x06);
                switch (behaviour_) {
                    case Behaviour::empty: reply(packet.data(), 0); break;
                    case Behaviour::truncated:
                        // A packet of 9 bytes or fewer comes back whole; a longer one is cut to
                        // its first 9 bytes.
                        reply(packet.data(), std::min<std::size_t>(static_cast<std::size_t>(n), 9));
                        break;
                    case Behaviour::oversize: reply(big.data(), big.size()); break;
                    case Behaviour::echo: reply(packet.data(), static_cast<std::size_t>(n)); break;
                    case Behaviour::duplicated:
                    case Behaviour::replayed:
                        // Requests are forwarded until the simulator's first answer has been
                        // recorded. From then on each request gets that same answer, and the
                        // simulator sees no more of them.
                        if (behaviour_ == Behaviour::replayed && !firstAnswer.empty()) {
                            reply(firstAnswer.data(), firstAnswer.size());
                        } else {
                            send(upstream_, packet.data(), static_cast<std::size_t>(n), 0);
                        }
                        break;
                }
            }
            if (polled[1].revents & (POLLIN | POLLERR)) {
                const ssize_t n = recv(upstream_, packet.data(), packet.size(), 0);
                // A peerLength of zero means that no client packet has arrived yet, so there is
                // nobody to send the answer to.
                if (n < 0 || peerLength == 0) continue;
                // Recorded once, whatever the behaviour, but read only when replaying.
                if (firstAnswer.empty()) firstAnswer.assign(packet.begin(), packet.begin() + n);
                for (int copies = behaviour_ == Behaviour::duplicated ? 2 : 1; copies > 0; --copies) {
                    sendto(socket_, packet.data(), static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&peer),
                           peerLength);
                }
            }
        }
    }

    Behaviour behaviour_;
    int socket_ = -1;
    int upstream_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> received_{0};
    std::thread thread_;
};

struct HostileCase {
    const char* name;
    Behaviour behaviour;
    std::string message;  // after "cannot open: "; empty: the run succeeds
};

class HostileBmcAnswers : public testing::TestWithParam<HostileCase> {};

// A simulator runs for every case, though only the forwarding behaviours pass requests to it. The
// hostile peer stands between it and torvin, so torvin is given the peer's address together with
// the simulator's password file.
TEST_P(HostileBmcAnswers, AreDroppedAtABoundedRateAndNamed) {
    const HostileCase& c = GetParam();
    ASSERT_FALSE(SimulatedBmc::simulatorPath().empty()) << "ipmi_sim is not installed (Debian package openipmi)";
    SimulatedBmc simulator(BmcSetup{true, {0x00, '1', '.', '2'}, {}});
    ASSERT_TRUE(simulator.ready()) << simulator.problem();
    const HostileBmc bmc(c.behaviour, static_cast<std::uint16_t>(std::stoi(simulator.address().substr(10))));

    const BmcRun run =
        runAgainstBmc(kVexaMachine, BmcTarget{bmc.address(), simulator.passwordFile()}, {"VeltroSG_Vexa"});
    const std::string& err = run.result.err;
    // A failed run must not give success as its reason, and this holds for the runs that succeed
    // too.
    EXPECT_EQ(err.find(": success"), std::string::npos) << err;
    // Before the bound: tens of thousands of packets in the 2 s of the timeout.
    EXPECT_LE(bmc.received(), 48u) << err;
    EXPECT_LT(run.seconds, 10.0);
    // An empty message marks the case torvin must survive: the duplicate is ignored, and exactly
    // one instance carries the version text configured in the simulator above. Every other case
    // must end with exit code 4 and an error that names what the BMC sent.
    if (c.message.empty()) {
        EXPECT_EQ(run.result.exitCode, 0) << err;
        ASSERT_EQ(run.instances("VeltroSG_Vexa").size(), 1u);
        EXPECT_EQ(BmcRun::property(run.instances("VeltroSG_Vexa")[0], "Version"), "1.2");
    } else {
        EXPECT_EQ(run.result.exitCode, 4);
        EXPECT_NE(err.find("as admin: cannot open: the BMC sent "), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    expectPasswordNowhere(run);
}

// The messages are matched as substrings, so the counts torvin prints before them are not fixed.
// Only the Empty case also pins the reason given by the IPMI library and its 2 s timeout.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBmcAnswers,
    testing::Values(HostileCase{"Empty", Behaviour::empty,
                                "malformed answers, dropped; no valid answer (the IPMI library: no "
                                "valid answer within 2 s)"},
                    HostileCase{"Truncated", Behaviour::truncated, "malformed answers, dropped; no valid answer"},
                    HostileCase{"Oversize", Behaviour::oversize, "malformed answers, dropped; no valid answer"},
                    HostileCase{"EchoedRequests", Behaviour::echo, "malformed answers, dropped; no valid answer"},
                    HostileCase{"DuplicatedAnswers", Behaviour::duplicated, ""},
                    HostileCase{"ReplayedAnswer", Behaviour::replayed,
                                "answers again (duplicated or replayed), dropped"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace spfw::test
