#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "RmcpPlusCrypto.h"

namespace spfw::test {

// What the loopback BMC gets wrong on purpose.
enum class PeerFault {
    none,
    suite0,       // the Open Session Response takes no authentication, integrity or confidentiality
    rakpNone,     // ... takes RAKP-none for the authentication
    noIntegrity,  // ... takes no integrity algorithm
    rakp2Hmac,    // RAKP Message 2's key exchange authentication code is not the password's
    rakp4Icv,     // RAKP Message 4's integrity check value is not the session key's
    messageHmac,  // the session's answers carry an integrity code that is not K1's
};

struct PeerSetup {
    PeerFault fault = PeerFault::none;
    // What the Vexa card holds behind Master Write-Read.
    std::string vexaText = "1.2.3-A";
    // FRU device 0 (Get Device ID then says the BMC holds it): its image, or
    // the completion code it answers Get FRU Inventory Area Info with.
    std::optional<std::vector<std::uint8_t>> fru0 = std::nullopt;
    std::uint8_t fru0Refusal = 0;
};

// An IPMI 2.0 BMC on a loopback UDP port that speaks RMCP+ itself, for the
// cipher suites that OpenIPMI's simulator lacks: it opens a session with
// RAKP-HMAC-SHA1 or RAKP-HMAC-SHA256 as the console proposes (suites 3 and
// 17: HMAC-SHA1-96 or HMAC-SHA256-128 integrity, AES-CBC-128
// confidentiality), checks every session request's integrity code and
// encryption (dropping what fails), and answers Get Device ID, Master
// Write-Read to the Vexa card, an empty SDR repository, FRU device 0 and
// the session's own commands. The user is kBmcUser with kBmcPassword.
class RmcpPlusBmc {
public:
    explicit RmcpPlusBmc(PeerSetup setup);
    ~RmcpPlusBmc();
    RmcpPlusBmc(const RmcpPlusBmc&) = delete;
    RmcpPlusBmc& operator=(const RmcpPlusBmc&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The authentication, integrity and confidentiality algorithms the
    // console's Open Session Request proposed; empty before one came.
    std::optional<std::array<std::uint8_t, 3>> proposed() const;
    // The session requests (NetFn, command) whose integrity code and
    // encryption were right, in order.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> requests() const;
    // Session packets dropped: integrity code wrong, not encrypted, badly padded.
    unsigned dropped() const;
    // The payload type of every RMCP+ packet the console sent (10h Open
    // Session Request, 12h RAKP Message 1, 14h RAKP Message 3, 00h IPMI).
    std::vector<std::uint8_t> payloadTypes() const;

private:
    struct Session;
    void serve();
    std::vector<std::uint8_t> answer(std::span<const std::uint8_t> packet);
    std::vector<std::uint8_t> openSession(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> rakp1(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> rakp3(std::span<const std::uint8_t> payload);
    std::vector<std::uint8_t> sessionMessage(std::span<const std::uint8_t> packet);

    PeerSetup setup_;
    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::optional<std::array<std::uint8_t, 3>> proposed_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> requests_;
    unsigned dropped_ = 0;
    std::vector<std::uint8_t> payloadTypes_;
    std::unique_ptr<Session> session_;
    std::thread thread_;
};

}  // namespace spfw::test
