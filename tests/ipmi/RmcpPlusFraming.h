#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "RmcpPlusCrypto.h"

namespace spfw::test {

// RMCP+ payload types.
inline constexpr std::uint8_t kPayloadIpmi = 0x00, kPayloadOpenSessionRequest = 0x10,
                              kPayloadOpenSessionResponse = 0x11, kPayloadRakp1 = 0x12, kPayloadRakp2 = 0x13,
                              kPayloadRakp3 = 0x14, kPayloadRakp4 = 0x15;

std::uint32_t readLe32(std::span<const std::uint8_t> bytes, std::size_t offset);
void appendLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

// An IPMI request as a LAN message carries it, its checksums right.
struct LanRequest {
    std::uint8_t responder = 0, netFn = 0, responderLun = 0, requester = 0, sequence = 0, requesterLun = 0, command = 0;
    std::vector<std::uint8_t> data;
};
std::optional<LanRequest> lanRequest(std::span<const std::uint8_t> message);
// The response to `request`: completion code and data in `answer`.
std::vector<std::uint8_t> lanResponse(const LanRequest& request, const std::vector<std::uint8_t>& answer);

// A request outside a session (IPMI 1.5 framing, authentication type none:
// Get Channel Authentication Capabilities), and its response.
std::optional<LanRequest> sessionlessRequest(std::span<const std::uint8_t> packet);
std::vector<std::uint8_t> sessionlessResponse(const LanRequest& request, const std::vector<std::uint8_t>& answer);

// An RMCP+ packet's payload type (without the encryption and
// authentication bits) and its payload, as it stands.
struct RmcpPlusPayload {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};
std::optional<RmcpPlusPayload> rmcpPlusPayload(std::span<const std::uint8_t> packet);
// An RMCP+ packet outside a session (session ID and sequence 0, no trailer).
std::vector<std::uint8_t> sessionlessRmcpPlus(std::uint8_t type, const std::vector<std::uint8_t>& payload);

// A session's keys: K1 signs each packet (integrity code of
// `integrityCodeLength` bytes), the first 16 bytes of K2 encrypt its payload.
struct SessionKeys {
    HashAlgorithm hash;
    std::size_t integrityCodeLength;
    const std::vector<std::uint8_t>& k1;
    const std::vector<std::uint8_t>& k2;
};
// The request in a session packet sent to `sessionId`; empty when its
// integrity code is wrong, it is not both signed and encrypted, or its
// padding or message is malformed.
std::optional<LanRequest> openSessionPacket(std::span<const std::uint8_t> packet, std::uint32_t sessionId,
                                            const SessionKeys& keys);
// `message` encrypted and signed, as a session packet to `sessionId`.
std::vector<std::uint8_t> sealSessionPacket(const std::vector<std::uint8_t>& message, std::uint32_t sessionId,
                                            std::uint32_t sequence, const SessionKeys& keys);

}  // namespace spfw::test
