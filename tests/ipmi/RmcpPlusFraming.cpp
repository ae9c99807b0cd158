/*
 * Takes apart and builds the packets the simulated BMC exchanges: plain IPMI LAN messages,
 * session-less RMCP+ payloads and the encrypted, authenticated packets of an open session. Parsers
 * check lengths before they read and return nullopt for what does not fit. lanRequest() and
 * lanResponse() handle the inner message for both the session-less and the session path.
 * openSessionPacket() checks the integrity code before it decrypts, and sealSessionPacket() works
 * the other way round: pad, encrypt, frame, then sign.
 */
#include "RmcpPlusFraming.h"

#include <algorithm>
#include <numeric>

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// RMCP header: version 6, reserved, sequence FFh (no acknowledgement), class IPMI.
const Bytes kRmcpHeader = {0x06, 0x00, 0xFF, 0x07};
constexpr std::uint8_t kAuthTypeNone = 0x00, kAuthTypeRmcpPlus = 0x06;
constexpr std::uint8_t kEncrypted = 0x80, kAuthenticated = 0x40;
constexpr std::size_t kSessionHeader = 16;  // RMCP header, then 12 bytes from the authentication type

std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
    // The two's complement of the sum, so that the bytes and their checksum add up to 0 modulo
    // 256: 20h + 18h = 38h gives C8h.
    return static_cast<std::uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0u));
}

bool rmcpHeaderAt(std::span<const std::uint8_t> packet) {
    return packet.size() > kRmcpHeader.size() && std::equal(kRmcpHeader.begin(), kRmcpHeader.end(), packet.begin());
}

void appendLe16(Bytes& bytes, std::size_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Too few bytes read as 0, the same as a real zero, so callers check the length first where
    // the difference matters.
    if (bytes.size() < offset + 4) return 0;
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void appendLe32(Bytes& bytes, std::uint32_t value) {
    // Lowest byte first: 5EC70A11h is appended as 11 0A C7 5E.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::optional<LanRequest> lanRequest(std::span<const std::uint8_t> message) {
    // Seven bytes is a message without data: two bytes and their checksum, then three bytes, the
    // command and the closing checksum, which covers everything from byte 3 on.
    if (message.size() < 7 || checksum(message.first(2)) != message[2] ||
        checksum(message.subspan(3, message.size() - 4)) != message.back()) {
        return std::nullopt;
    }
    LanRequest request;
    request.responder = message[0];
    request.netFn = message[1] >> 2;
    request.responderLun = message[1] & 0x03;
    request.requester = message[3];
    request.sequence = message[4] >> 2;
    request.requesterLun = message[4] & 0x03;
    request.command = message[5];
    request.data.assign(message.begin() + 6, message.end() - 1);
    return request;
}

Bytes lanResponse(const LanRequest& request, const Bytes& answer) {
    // Requester and responder swap places, and the network function goes up by one to mark a
    // response: 06h becomes 07h, stored as 1Ch with LUN 0.
    Bytes response{request.requester, static_cast<std::uint8_t>((request.netFn + 1) << 2 | request.requesterLun)};
    response.push_back(checksum(response));
    response.insert(
        response.end(),
        {request.responder, static_cast<std::uint8_t>(request.sequence << 2 | request.responderLun), request.command});
    response.insert(response.end(), answer.begin(), answer.end());
    response.push_back(checksum(std::span(response).subspan(3)));
    return response;
}

std::optional<LanRequest> sessionlessRequest(std::span<const std::uint8_t> packet) {
    // Authentication type, sequence (4), session ID (4), message length, message.
    if (!rmcpHeaderAt(packet) || packet[4] != kAuthTypeNone || packet.size() < 14 || packet.size() < 14u + packet[13]) {
        return std::nullopt;
    }
    return lanRequest(packet.subspan(14, packet[13]));
}

Bytes sessionlessResponse(const LanRequest& request, const Bytes& answer) {
    const Bytes message = lanResponse(request, answer);
    Bytes packet = kRmcpHeader;
    packet.insert(packet.end(), {kAuthTypeNone, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(message.size())});
    packet.insert(packet.end(), message.begin(), message.end());
    return packet;
}

std::optional<RmcpPlusPayload> rmcpPlusPayload(std::span<const std::uint8_t> packet) {
    if (!rmcpHeaderAt(packet) || packet.size() < kSessionHeader || packet[4] != kAuthTypeRmcpPlus) return std::nullopt;
    const std::size_t length = packet[14] | packet[15] << 8;
    // Bytes after the payload are allowed, since a session packet carries its integrity trailer
    // there.
    if (packet.size() < kSessionHeader + length) return std::nullopt;
    // The mask removes the encrypted and authenticated bits, so C0h is reported as type 00h.
    return RmcpPlusPayload{static_cast<std::uint8_t>(packet[5] & 0x3F),
                           Bytes(packet.begin() + kSessionHeader, packet.begin() + kSessionHeader + length)};
}

Bytes sessionlessRmcpPlus(std::uint8_t type, const Bytes& payload) {
    Bytes packet = kRmcpHeader;
    packet.insert(packet.end(), {kAuthTypeRmcpPlus, type, 0, 0, 0, 0, 0, 0, 0, 0});
    appendLe16(packet, payload.size());
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

std::optional<LanRequest> openSessionPacket(std::span<const std::uint8_t> packet, std::uint32_t sessionId,
                                            const SessionKeys& keys) {
    const std::size_t codeLength = keys.integrityCodeLength;
    // The 2 stands for the pad length and next header bytes. This minimum also keeps the
    // subtraction for signedEnd from wrapping around.
    if (!rmcpHeaderAt(packet) || packet.size() < kSessionHeader + codeLength + 2 ||
        (packet[5] & (kEncrypted | kAuthenticated)) != (kEncrypted | kAuthenticated) ||
        readLe32(packet, 6) != sessionId) {
        return std::nullopt;
    }
    // The integrity code covers the packet from the authentication type to the next header byte.
    const std::size_t signedEnd = packet.size() - codeLength;
    Bytes code = hmac(keys.hash, keys.k1, packet.subspan(4, signedEnd - 4));
    // The HMAC is cut to the suite's length, from 20 to 12 bytes or from 32 to 16, before the
    // comparison.
    code.resize(codeLength);
    if (!std::equal(code.begin(), code.end(), packet.begin() + static_cast<std::ptrdiff_t>(signedEnd)) ||
        packet[signedEnd - 1] != 0x07) {
        return std::nullopt;
    }
    const std::size_t length = packet[14] | packet[15] << 8;
    // The payload is a 16-byte initialisation vector and at least one cipher block, hence 32 as
    // the minimum, and it must end before the two trailer bytes.
    if (kSessionHeader + length + 2 > signedEnd || length < 32 || length % 16 != 0) return std::nullopt;
    const auto payload = packet.subspan(kSessionHeader, length);
    const Bytes plain = aes128Cbc(false, keys.k2, payload.first(16), payload.subspan(16));
    // The confidentiality trailer: pad bytes 1, 2, ... N, then N.
    if (plain.empty() || plain.back() >= plain.size()) return std::nullopt;
    // With 16 plain bytes ending in 3, bytes 12 to 14 must be 1, 2, 3 and the message is the first
    // 12. The check above keeps N below the size, so these subtractions cannot wrap.
    const std::size_t pad = plain.back();
    for (std::size_t i = 0; i < pad; ++i) {
        if (plain[plain.size() - 1 - pad + i] != i + 1) return std::nullopt;
    }
    return lanRequest(std::span(plain).first(plain.size() - 1 - pad));
}

Bytes sealSessionPacket(const Bytes& message, std::uint32_t sessionId, std::uint32_t sequence,
                        const SessionKeys& keys) {
    Bytes plain = message;
    // Message, pad and the length byte together fill whole blocks: 8 bytes take a pad of 7 (8 + 7
    // + 1 = 16), and 15 bytes take none.
    const std::size_t pad = (16 - (message.size() + 1) % 16) % 16;
    for (std::size_t i = 1; i <= pad; ++i) plain.push_back(static_cast<std::uint8_t>(i));
    plain.push_back(static_cast<std::uint8_t>(pad));
    // A fresh initialisation vector for each packet, sent in clear ahead of the cipher text
    // because the receiver needs it to decrypt.
    Bytes payload = randomBytes(16);
    const Bytes sealed = aes128Cbc(true, keys.k2, payload, plain);
    payload.insert(payload.end(), sealed.begin(), sealed.end());

    Bytes packet = kRmcpHeader;
    packet.insert(packet.end(),
                  {kAuthTypeRmcpPlus, static_cast<std::uint8_t>(kEncrypted | kAuthenticated | kPayloadIpmi)});
    appendLe32(packet, sessionId);
    appendLe32(packet, sequence);
    appendLe16(packet, payload.size());
    packet.insert(packet.end(), payload.begin(), payload.end());
    // Integrity pad: from the authentication type to the next header, a multiple of 4 bytes.
    const std::size_t integrityPad = (4 - (packet.size() - 4 + 2) % 4) % 4;
    // The payload is a multiple of 16 bytes, so 12 header bytes, the payload and the 2 trailer
    // bytes leave a remainder of 2, and the pad comes to 2.
    packet.insert(packet.end(), integrityPad, 0xFF);
    packet.push_back(static_cast<std::uint8_t>(integrityPad));
    packet.push_back(0x07);
    // Signed last, over the encrypted payload and the trailer but not the 4-byte RMCP header, the
    // same range that openSessionPacket() checks.
    Bytes code = hmac(keys.hash, keys.k1, std::span(packet).subspan(4));
    code.resize(keys.integrityCodeLength);
    packet.insert(packet.end(), code.begin(), code.end());
    return packet;
}

}  // namespace spfw::test
