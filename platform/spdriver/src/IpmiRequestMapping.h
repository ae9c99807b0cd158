#pragma once
// The SP library's IPMI buffer layout and a plain IPMI request/response.
//
// Request, at the start of the caller's buffer:
//   0: 01 (layout version)   1: 20h (the BMC's IPMB address; nothing is bridged)
//   2: network function      3: LUN (0 to 3)      4: command
//   5: N, the number of data bytes in 9 .. 9+N-1  6-8: 00 00 00
// Response, written over it:
//   0: 01   1: 20h   2: the response network function (request's + 1)
//   3: LUN  4: the completion code the BMC returned
//   5: N, the number of data bytes in 9 .. 9+N-1 (what fits the buffer)
//   6-7: 00 00
//   8: the device's status: for Master Write-Read (App 52h), the bus
//      transaction's completion codes (81h lost arbitration, 82h bus error,
//      83h NAK on write, 84h truncated read) are repeated here, so a device
//      that failed is told apart from a BMC that refused; 0 otherwise
//   9..: the response data after the completion code
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace torvin::spdriver {

struct IpmiRequest {
    std::uint8_t netFn = 0;
    std::uint8_t lun = 0;
    std::uint8_t command = 0;
    std::vector<std::uint8_t> data;
};

// What the BMC answered: the completion code and the data after it.
struct IpmiResponse {
    std::uint8_t completionCode = 0;
    std::vector<std::uint8_t> data;
};

constexpr std::size_t kLayoutHeaderSize = 9;

// The request in the first `request.size()` bytes; on a malformed layout
// nullopt and `problem` says what is wrong.
std::optional<IpmiRequest> requestFromLayout(std::span<const std::uint8_t> request, std::string& problem);

// The response in an answer as the IPMI library gives it: the command it
// answers, the completion code, then the data. nullopt for an answer too
// short to hold both bytes or one that answers another command.
std::optional<IpmiResponse> responseFromAnswer(const IpmiRequest& request, std::span<const std::uint8_t> answer);

// Writes the response layout into `buffer` and returns its length; the data
// are cut to what the buffer holds. nullopt (nothing written) when the buffer
// cannot hold the header.
std::optional<std::size_t> writeResponseLayout(const IpmiRequest& request, const IpmiResponse& response,
                                               std::span<std::uint8_t> buffer);

}  // namespace torvin::spdriver
