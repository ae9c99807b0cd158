/*
 * Plays the BMC side of an RMCP+ session over loopback UDP, on a thread that receives one datagram
 * at a time and sends back what answer() builds. Session-less requests go straight to
 * answerCommand(); RMCP+ packets are routed by payload type. The handshake has to come in order:
 * openSession() makes the Session, rakp1() derives its keys, rakp3() marks it active, and after
 * that sessionMessage() replies. An empty reply means silence. The mutex guards the session and
 * the records that the test thread reads through the accessors, while an atomic flag ends the
 * thread.
 */
#include "RmcpPlusBmc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "LoopbackPort.h"
#include "RmcpPlusCommands.h"
#include "RmcpPlusFraming.h"
#include "SimulatedBmc.h"

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Open Session payload algorithms, and the RMCP+ status codes used here.
constexpr std::uint8_t kRakpHmacSha1 = 0x01, kRakpHmacSha256 = 0x03;
constexpr std::uint8_t kHmacSha1_96 = 0x01, kHmacSha256_128 = 0x04, kAesCbc128 = 0x01;
constexpr std::uint8_t kStatusNoCipherSuiteMatch = 0x11, kStatusUnauthorizedName = 0x0D, kStatusInvalidSessionId = 0x02,
                       kStatusInvalidIntegrityCheckValue = 0x0F;
// The one session ID this BMC hands out; a new Open Session Request replaces the session but keeps
// the ID.
constexpr std::uint32_t kManagedSessionId = 0x5EC7'0A11;
const Bytes kGuid = {0xa1, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xa1, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

void flipLastByte(Bytes& bytes) {
    // XOR with a nonzero value is sure to change the byte, and the length stays right, so the
    // receiver sees a wrong code and not a malformed packet.
    if (!bytes.empty()) bytes.back() ^= 0x5A;
}

}  // namespace

// Handshake state, filled in stages: openSession() sets the console's ID, the hash and the code
// length, rakp1() the random numbers, the user and the keys, and rakp3() sets `active`.
struct RmcpPlusBmc::Session {
    std::uint32_t consoleId = 0;
    std::array<std::uint8_t, 3> algorithms{};  // as the Open Session Response took them
    HashAlgorithm hash = HashAlgorithm::sha1;
    std::size_t integrityCodeLength = 12;
    Bytes consoleRandom, bmcRandom;
    std::uint8_t role = 0;
    Bytes user;
    Bytes sik, k1, k2;
    bool active = false;
    std::uint32_t sequence = 0;

    // Role, user name length, user name: the tail of every RAKP code's data.
    Bytes roleAndUser() const {
        // For role 14h and user "ab" this gives 14 02 61 62.
        Bytes tail{role, static_cast<std::uint8_t>(user.size())};
        tail.insert(tail.end(), user.begin(), user.end());
        return tail;
    }
};

RmcpPlusBmc::RmcpPlusBmc(PeerSetup setup) : setup_(std::move(setup)) {
    // The socket has to exist before the thread starts, because serve() copies the descriptor into
    // its pollfd at once.
    socket_ = boundLoopbackSocket(SOCK_DGRAM, port_);
    thread_ = std::thread([this] { serve(); });
}

RmcpPlusBmc::~RmcpPlusBmc() {
    // The order matters: the flag lets serve() leave its loop, which can take one 50 ms poll, and
    // the socket is closed after the join so that the thread does not use a closed descriptor.
    stop_ = true;
    thread_.join();
    close(socket_);
}

std::optional<std::array<std::uint8_t, 3>> RmcpPlusBmc::proposed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return proposed_;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> RmcpPlusBmc::requests() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

unsigned RmcpPlusBmc::dropped() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

std::vector<std::uint8_t> RmcpPlusBmc::payloadTypes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return payloadTypes_;
}

void RmcpPlusBmc::serve() {
    Bytes packet(65536);
    pollfd polled{socket_, POLLIN, 0};
    while (!stop_) {
        // The timeout bounds how long a stop request goes unseen; a timeout or a poll error leads
        // back to the check of stop_.
        if (poll(&polled, 1, 50) <= 0) continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const ssize_t n =
            recvfrom(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (n <= 0) continue;
        const Bytes reply = answer(std::span(packet.data(), static_cast<std::size_t>(n)));
        if (!reply.empty()) {
            sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
        }
    }
}

std::vector<std::uint8_t> RmcpPlusBmc::answer(std::span<const std::uint8_t> packet) {
    // Held for the whole packet. The handlers below change the shared state without locking, and
    // must not lock this non-recursive mutex themselves.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (const auto request = sessionlessRequest(packet)) {
        return sessionlessResponse(*request, answerCommand(setup_, request->netFn, request->command, request->data));
    }
    const auto rmcpPlus = rmcpPlusPayload(packet);
    if (!rmcpPlus) return {};
    // Recorded before the handler runs, so types that are then ignored or refused are listed too.
    payloadTypes_.push_back(rmcpPlus->type);
    switch (rmcpPlus->type) {
        case kPayloadOpenSessionRequest: return openSession(rmcpPlus->payload);
        case kPayloadRakp1: return rakp1(rmcpPlus->payload);
        case kPayloadRakp3: return rakp3(rmcpPlus->payload);
        // This handler gets the whole packet, not the payload, because the integrity code also
        // covers the session header.
        case kPayloadIpmi: return sessionMessage(packet);
        default: return {};
    }
}

std::vector<std::uint8_t> RmcpPlusBmc::openSession(std::span<const std::uint8_t> payload) {
    if (payload.size() < 32) return {};
    // The request has 8 leading bytes and three 8-byte algorithm records with the algorithm at
    // byte 4 of each: 8 + 4 = 12, then 20 and 28.
    const std::array<std::uint8_t, 3> proposal{payload[12], payload[20], payload[28]};
    proposed_ = proposal;
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    s.consoleId = readLe32(payload, 4);
    std::uint8_t status = 0;
    if (proposal == std::array<std::uint8_t, 3>{kRakpHmacSha1, kHmacSha1_96, kAesCbc128}) {
        s.hash = HashAlgorithm::sha1;
        s.integrityCodeLength = 12;
    } else if (proposal == std::array<std::uint8_t, 3>{kRakpHmacSha256, kHmacSha256_128, kAesCbc128}) {
        s.hash = HashAlgorithm::sha256;
        s.integrityCodeLength = 16;
    } else {
        status = kStatusNoCipherSuiteMatch;
    }
    s.algorithms = proposal;
    // The faults change just the algorithms reported to the console; hash and integrityCodeLength
    // still follow the proposal.
    if (setup_.fault == PeerFault::suite0) s.algorithms = {0, 0, 0};
    if (setup_.fault == PeerFault::rakpNone) s.algorithms[0] = 0;
    if (setup_.fault == PeerFault::noIntegrity) s.algorithms[1] = 0;

    // A requested level of 0 is answered with 4; any other low nibble is echoed, so 03h stays 03h.
    const std::uint8_t privilege = (payload[1] & 0x0F) == 0 ? 0x04 : (payload[1] & 0x0F);
    Bytes response{payload[0], status, privilege, 0};
    appendLe32(response, s.consoleId);
    appendLe32(response, kManagedSessionId);
    for (std::uint8_t i = 0; i < 3; ++i) response.insert(response.end(), {i, 0, 0, 8, s.algorithms[i], 0, 0, 0});
    return sessionlessRmcpPlus(kPayloadOpenSessionResponse, response);
}

std::vector<std::uint8_t> RmcpPlusBmc::rakp1(std::span<const std::uint8_t> payload) {
    // The name length at byte 27 is read once 28 bytes are known to be there; a 5-byte name then
    // needs 33.
    if (!session_ || payload.size() < 28 || payload.size() < 28u + payload[27]) return {};
    Session& s = *session_;
    s.consoleRandom.assign(payload.begin() + 8, payload.begin() + 24);
    s.role = payload[24];
    s.user.assign(payload.begin() + 28, payload.begin() + 28 + payload[27]);
    s.bmcRandom = randomBytes(16);
    std::uint8_t status = 0;
    if (readLe32(payload, 4) != kManagedSessionId) status = kStatusInvalidSessionId;
    // Tested last, so a wrong name decides the status even when the session ID is wrong too.
    if (s.user != bytesOf(kBmcUser)) status = kStatusUnauthorizedName;

    const Bytes password = bytesOf(kBmcPassword);
    // The console computes the same HMAC, so the order of the fields is part of the protocol: both
    // session IDs, both random numbers, the GUID, then role and user.
    Bytes exchanged;
    appendLe32(exchanged, s.consoleId);
    appendLe32(exchanged, kManagedSessionId);
    exchanged.insert(exchanged.end(), s.consoleRandom.begin(), s.consoleRandom.end());
    exchanged.insert(exchanged.end(), s.bmcRandom.begin(), s.bmcRandom.end());
    exchanged.insert(exchanged.end(), kGuid.begin(), kGuid.end());
    const Bytes tail = s.roleAndUser();
    exchanged.insert(exchanged.end(), tail.begin(), tail.end());
    Bytes code = hmac(s.hash, password, exchanged);
    if (setup_.fault == PeerFault::rakp2Hmac) flipLastByte(code);

    // The session integrity key: no BMC key (K_G), so the user's password.
    Bytes keyed = s.consoleRandom;
    keyed.insert(keyed.end(), s.bmcRandom.begin(), s.bmcRandom.end());
    keyed.insert(keyed.end(), tail.begin(), tail.end());
    s.sik = hmac(s.hash, password, keyed);
    // K1 and K2 come from the session integrity key, not the password: K1 keys the packets'
    // integrity code and K2 their encryption.
    s.k1 = hmac(s.hash, s.sik, Bytes(20, 0x01));
    s.k2 = hmac(s.hash, s.sik, Bytes(20, 0x02));

    Bytes response{payload[0], status, 0, 0};
    appendLe32(response, s.consoleId);
    if (status == 0) {
        response.insert(response.end(), s.bmcRandom.begin(), s.bmcRandom.end());
        response.insert(response.end(), kGuid.begin(), kGuid.end());
        response.insert(response.end(), code.begin(), code.end());
    }
    return sessionlessRmcpPlus(kPayloadRakp2, response);
}

std::vector<std::uint8_t> RmcpPlusBmc::rakp3(std::span<const std::uint8_t> payload) {
    // The session integrity key is empty until rakp1() has run, so a Message 3 that comes too
    // early gets no reply.
    if (!session_ || session_->sik.empty() || payload.size() < 8) return {};
    Session& s = *session_;
    Bytes exchanged = s.bmcRandom;
    appendLe32(exchanged, s.consoleId);
    const Bytes tail = s.roleAndUser();
    exchanged.insert(exchanged.end(), tail.begin(), tail.end());
    const Bytes expected = hmac(s.hash, bytesOf(kBmcPassword), exchanged);
    // The four-iterator std::equal compares lengths as well, so a shortened or extended code
    // fails.
    const bool right = payload[1] == 0 && readLe32(payload, 4) == kManagedSessionId &&
                       std::equal(payload.begin() + 8, payload.end(), expected.begin(), expected.end());

    Bytes response{payload[0], right ? std::uint8_t{0} : kStatusInvalidIntegrityCheckValue, 0, 0};
    appendLe32(response, s.consoleId);
    if (right) {
        Bytes checked = s.consoleRandom;
        appendLe32(checked, kManagedSessionId);
        checked.insert(checked.end(), kGuid.begin(), kGuid.end());
        Bytes value = hmac(s.hash, s.sik, checked);
        // Message 4 carries the shortened value, 12 bytes for SHA-1 or 16 for SHA-256, whereas
        // Message 2 sends its code at full digest length.
        value.resize(s.integrityCodeLength);
        if (setup_.fault == PeerFault::rakp4Icv) flipLastByte(value);
        response.insert(response.end(), value.begin(), value.end());
        s.active = true;
    }
    return sessionlessRmcpPlus(kPayloadRakp4, response);
}

std::vector<std::uint8_t> RmcpPlusBmc::sessionMessage(std::span<const std::uint8_t> packet) {
    if (!session_ || !session_->active) return {};
    Session& s = *session_;
    const SessionKeys keys{s.hash, s.integrityCodeLength, s.k1, s.k2};
    const auto message = openSessionPacket(packet, kManagedSessionId, keys);
    // Counted for an active session; packets that come before the handshake is done or after a
    // close are ignored above without being counted.
    if (!message) {
        ++dropped_;
        return {};
    }
    requests_.emplace_back(message->netFn, message->command);
    const Bytes answered = answerCommand(setup_, message->netFn, message->command, message->data);
    constexpr std::uint8_t kNetFnApp = 0x06, kCloseSession = 0x3C;
    // The reply to the close itself is still sealed with the session's keys below; it is the next
    // packet that meets silence.
    if (message->netFn == kNetFnApp && message->command == kCloseSession) s.active = false;
    Bytes reply = sealSessionPacket(lanResponse(*message, answered), s.consoleId, ++s.sequence, keys);
    // sealSessionPacket() puts the integrity code last, so this spoils the code and leaves the
    // encrypted message intact.
    if (setup_.fault == PeerFault::messageHmac) flipLastByte(reply);
    return reply;
}

}  // namespace spfw::test
