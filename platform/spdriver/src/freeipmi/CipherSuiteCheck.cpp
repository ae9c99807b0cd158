#include "CipherSuiteCheck.h"

#include <cstdio>

namespace torvin::spdriver {

namespace {

// RMCP header (4), then the RMCP+ session header: authentication type 06h,
// payload type, session ID (4), sequence (4), payload length (2).
constexpr std::size_t kPayload = 16;
constexpr std::uint8_t kAuthRmcpPlus = 0x06;
constexpr std::uint8_t kOpenSessionRequest = 0x10, kOpenSessionResponse = 0x11;
// Where each of the three algorithm records holds its algorithm: the
// request's records start at byte 8 of the payload, the response's at 12
// (after the status, the privilege and both session IDs), 8 bytes each, the
// algorithm in their fifth byte.
constexpr std::size_t kRequestAlgorithm = 8 + 4, kResponseAlgorithm = 12 + 4, kRecord = 8;

std::optional<CipherSuiteCheck::Algorithms> algorithmsOf(const std::uint8_t* bytes, std::size_t size, std::uint8_t type,
                                                         std::size_t first) {
    if (size < kPayload || bytes[4] != kAuthRmcpPlus || (bytes[5] & 0x3F) != type) return std::nullopt;
    const std::size_t length = bytes[14] | bytes[15] << 8;
    if (length < first + 2 * kRecord + 1 || size < kPayload + length) return std::nullopt;
    const std::uint8_t* payload = bytes + kPayload;
    return CipherSuiteCheck::Algorithms{payload[first], payload[first + kRecord], payload[first + 2 * kRecord]};
}

}  // namespace

void CipherSuiteCheck::noteRequest(const std::uint8_t* bytes, std::size_t size) {
    if (auto proposal = algorithmsOf(bytes, size, kOpenSessionRequest, kRequestAlgorithm)) proposed_ = proposal;
}

std::optional<CipherSuiteCheck::Algorithms> CipherSuiteCheck::otherAlgorithms(const std::uint8_t* bytes,
                                                                              std::size_t size) const {
    // A response with a status other than 0 refuses the session; the library tells it.
    constexpr std::size_t kStatus = kPayload + 1;
    if (size <= kStatus || bytes[kStatus] != 0) return std::nullopt;
    const auto taken = algorithmsOf(bytes, size, kOpenSessionResponse, kResponseAlgorithm);
    if (!taken || taken == proposed_) return std::nullopt;
    return taken;
}

std::string algorithmsText(const CipherSuiteCheck::Algorithms& algorithms) {
    char text[64];
    std::snprintf(text, sizeof text, "authentication %02Xh, integrity %02Xh, confidentiality %02Xh", algorithms[0],
                  algorithms[1], algorithms[2]);
    return text;
}

}  // namespace torvin::spdriver
