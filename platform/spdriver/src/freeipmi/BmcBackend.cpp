#include "BmcBackend.h"

#include <memory>

#include "FruNeighbours.h"
#include "IpmiBackend.h"
#include "PasswordReading.h"
#include "spdriver/BmcConnection.h"
#include "torvincore/ObjectManager.h"

namespace torvin::spdriver {

namespace {

// IPMI user names are at most 16 bytes.
constexpr std::size_t kMaxUserBytes = 16;
// A BMC that has not answered within about this many milliseconds is taken
// as absent (libfreeipmi checks it between retransmissions, so an unanswered
// open ends after 2 to 3 s); a lost packet is sent again after the
// retransmission timeout, which grows with every try.
constexpr unsigned kSessionTimeoutMs = 2000;
constexpr unsigned kRetransmissionTimeoutMs = 500;

std::string hostForLibrary(const BmcAddress& address) {
    const bool ipv6 = address.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

IpmiSession::Opener lanOpener(const BmcConnection& connection, const PacketGuard& guard, Secret password) {
    auto secret = std::make_shared<Secret>(std::move(password));
    return
        [host = guard.endpoint(), user = connection.user, suite = connection.cipherSuite, secret](ipmi_ctx_t context) {
            // Operator is the least privilege that Master Write-Read needs. Some
            // BMCs answer the request for "the highest privilege the user has"
            // with the requested 0, which libfreeipmi refuses; the workaround
            // asks for the level itself.
            const int result = ipmi_ctx_open_outofband_2_0(
                context, host.c_str(), user.empty() ? nullptr : user.c_str(), secret->c_str(), nullptr, 0,
                IPMI_PRIVILEGE_LEVEL_OPERATOR, suite, kSessionTimeoutMs, kRetransmissionTimeoutMs,
                IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_OPEN_SESSION_PRIVILEGE, IPMI_FLAGS_DEFAULT);
            secret->wipe();
            return result == 0;
        };
}

}  // namespace

BackendWrapper bmcBackend(const BmcConnection& connection) {
    if (connection.user.size() > kMaxUserBytes) {
        throw BmcConfigError("BMC user name: longer than 16 bytes, the most IPMI allows");
    }
    if (connection.user.find('\0') != std::string::npos) throw BmcConfigError("BMC user name: holds a NUL byte");
    // Never a suite without authentication and integrity checks.
    if (connection.cipherSuite != kCipherSuiteSha1 && connection.cipherSuite != kCipherSuiteSha256) {
        throw BmcConfigError("--bmc-cipher-suite: " + std::to_string(connection.cipherSuite) +
                             " is not one of 3 and 17, the suites that authenticate the login and check every "
                             "message's integrity");
    }
    Secret password = readPassword(connection.password);

    const std::string peer = "BMC " + hostForLibrary(connection.address) + " as " +
                             (connection.user.empty() ? std::string("the anonymous user") : connection.user);
    auto guard = std::make_shared<PacketGuard>(connection.address);
    auto session =
        std::make_shared<IpmiSession>(peer, lanOpener(connection, *guard, std::move(password)), std::move(guard));
    core::ObjectManager::instance().setNeighbourProvider("VeltroSG_IPMIFRU", fruNeighbourProvider(session));
    return [session](std::unique_ptr<Backend> other) -> std::unique_ptr<Backend> {
        return std::make_unique<IpmiBackend>(std::move(other), session, true);
    };
}

}  // namespace torvin::spdriver
