/*
 * Translates between the library's flat IPMI buffer and plain request and response structs.
 * requestFromLayout validates the caller's bytes, responseFromAnswer takes apart what the IPMI
 * library returned, and writeResponseLayout builds the reply, using the request for its network
 * function and LUN. The request's data are copied out, so the reply may overwrite the buffer the
 * request came from.
 */
#include "IpmiRequestMapping.h"

#include <algorithm>

namespace torvin::spdriver {

namespace {

constexpr std::uint8_t kLayoutVersion = 0x01;
constexpr std::uint8_t kBmcAddress = 0x20;
constexpr std::uint8_t kMaxLun = 3;
constexpr std::uint8_t kMaxNetFn = 0x3F;
constexpr std::uint8_t kNetFnApp = 0x06;
constexpr std::uint8_t kMasterWriteRead = 0x52;
// The most data bytes the count in byte 5 can announce.
constexpr std::size_t kMaxLayoutData = 0xFF;

// Byte 4 holds the command in a request and the completion code in a response.
enum Offset : std::size_t {
    kVersion = 0,
    kAddress = 1,
    kNetFn = 2,
    kLun = 3,
    kCommandOrCode = 4,
    kCount = 5,
    kStatus = 8
};

bool isBusStatus(std::uint8_t code) { return code >= 0x81 && code <= 0x84; }

}  // namespace

std::optional<IpmiRequest> requestFromLayout(std::span<const std::uint8_t> request, std::string& problem) {
    if (request.size() < kLayoutHeaderSize) {
        problem = "shorter than its 9-byte header";
        return std::nullopt;
    }
    if (request[kVersion] != kLayoutVersion) {
        problem = "unknown layout version " + std::to_string(request[kVersion]);
        return std::nullopt;
    }
    if (request[kAddress] != kBmcAddress) {
        problem = "addressed to " + std::to_string(request[kAddress]) + ", not to the BMC (32)";
        return std::nullopt;
    }
    const std::uint8_t netFn = request[kNetFn];
    // Even network functions are requests and odd ones responses, so 06h passes and 07h is
    // refused.
    if (netFn > kMaxNetFn || netFn % 2 != 0) {
        problem = "network function " + std::to_string(netFn) + " is not a request's";
        return std::nullopt;
    }
    if (request[kLun] > kMaxLun) {
        problem = "LUN " + std::to_string(request[kLun]) + " out of range";
        return std::nullopt;
    }
    if (request[6] != 0 || request[7] != 0 || request[8] != 0) {
        problem = "bytes 6 to 8 are not zero";
        return std::nullopt;
    }
    const std::size_t count = request[kCount];
    // The size check at the top keeps this subtraction from wrapping below zero. A 12-byte request
    // may announce at most 3 data bytes.
    if (count > request.size() - kLayoutHeaderSize) {
        problem = "announces " + std::to_string(count) + " data bytes, the buffer holds " +
                  std::to_string(request.size() - kLayoutHeaderSize);
        return std::nullopt;
    }
    // Bytes after the announced count are ignored.
    const auto data = request.subspan(kLayoutHeaderSize, count);
    return IpmiRequest{netFn, request[kLun], request[kCommandOrCode], {data.begin(), data.end()}};
}

std::optional<IpmiResponse> responseFromAnswer(const IpmiRequest& request, std::span<const std::uint8_t> answer) {
    // A bare command and completion code is a full answer with empty data.
    if (answer.size() < 2 || answer[0] != request.command) return std::nullopt;
    return IpmiResponse{answer[1], {answer.begin() + 2, answer.end()}};
}

std::optional<std::size_t> writeResponseLayout(const IpmiRequest& request, const IpmiResponse& response,
                                               std::span<std::uint8_t> buffer) {
    if (buffer.size() < kLayoutHeaderSize) return std::nullopt;
    // The count must also fit its single byte, hence the third limit. With 5 data bytes and a
    // 12-byte buffer, 3 are written and the returned length is 12; the cut is not reported.
    const std::size_t count = std::min({response.data.size(), buffer.size() - kLayoutHeaderSize, kMaxLayoutData});
    // Clears what the request left in the header, so bytes 6 to 8 are zero unless a status is set
    // below.
    std::fill_n(buffer.begin(), kLayoutHeaderSize, 0);
    buffer[kVersion] = kLayoutVersion;
    buffer[kAddress] = kBmcAddress;
    // Cannot overflow: a request accepted by requestFromLayout has at most 3Eh here, which gives
    // 3Fh.
    buffer[kNetFn] = static_cast<std::uint8_t>(request.netFn + 1);
    buffer[kLun] = request.lun;
    buffer[kCommandOrCode] = response.completionCode;
    buffer[kCount] = static_cast<std::uint8_t>(count);
    const bool masterWriteRead = request.netFn == kNetFnApp && request.command == kMasterWriteRead;
    // Other commands can return the same codes with another meaning, so the status is set for
    // Master Write-Read alone.
    if (masterWriteRead && isBusStatus(response.completionCode)) buffer[kStatus] = response.completionCode;
    std::copy_n(response.data.begin(), count, buffer.begin() + kLayoutHeaderSize);
    return kLayoutHeaderSize + count;
}

}  // namespace torvin::spdriver
