#include "run/VexaDefaultProblem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace torvin::cli {

namespace {

// The SP library's IPMI buffer (docs/ipmi.md): request bytes 2 and 4 are the
// network function and command; in the response byte 4 is the BMC's
// completion code, byte 8 the bus transaction's, byte 9 on the data read.
constexpr std::size_t kNetFn = 2, kCommand = 4, kCompletionCode = 4, kBusCode = 8, kData = 9;
constexpr std::uint8_t kNetFnApp = 0x06, kMasterWriteRead = 0x52;
// The card's controller: private bus 2 (bus byte F5h), slave address 68h.
constexpr std::uint8_t kCardBus = 0xF5, kCardAddress = 0x68;

bool isCardRequest(const torvin::spdriver::TraceEntry& call) {
    const auto& r = call.data;
    return call.call == "sendIPMICommand" && r.size() > kData + 1 && r[kNetFn] == kNetFnApp &&
           r[kCommand] == kMasterWriteRead && r[kData] == kCardBus && r[kData + 1] == kCardAddress;
}

struct CodeName {
    std::uint8_t code;
    const char* name;
};

// The generic completion codes of IPMI 2.0, and those Master Write-Read
// gives for the bus transaction.
constexpr std::array<CodeName, 27> kCodeNames{{
    {0x81, "lost arbitration"},
    {0x82, "bus error"},
    {0x83, "NAK on write"},
    {0x84, "truncated read"},
    {0xC0, "node busy"},
    {0xC1, "invalid command"},
    {0xC2, "command invalid for the LUN"},
    {0xC3, "timeout"},
    {0xC4, "out of space"},
    {0xC5, "reservation cancelled"},
    {0xC6, "request data truncated"},
    {0xC7, "request data length invalid"},
    {0xC8, "request data field length limit exceeded"},
    {0xC9, "parameter out of range"},
    {0xCA, "cannot return the number of data bytes requested"},
    {0xCB, "requested data not present"},
    {0xCC, "invalid data field in request"},
    {0xCD, "command illegal for the sensor or record type"},
    {0xCE, "command response could not be provided"},
    {0xCF, "cannot execute a duplicated request"},
    {0xD0, "SDR repository in update mode"},
    {0xD1, "device in firmware update mode"},
    {0xD2, "BMC initialization in progress"},
    {0xD3, "destination unavailable"},
    {0xD4, "insufficient privilege level"},
    {0xD5, "command not supported in the present state"},
    {0xFF, "unspecified error"},
}};

std::string completionCodeText(std::uint8_t code) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "%02Xh", code);
    const auto named = std::find_if(kCodeNames.begin(), kCodeNames.end(), [&](const CodeName& c) { return c.code == code; });
    return std::string("completion code ") + hex.data() + (named != kCodeNames.end() ? std::string(": ") + named->name : "");
}

// Why the card's answer was not read; empty when it was.
std::string unreadReason(const std::vector<torvin::spdriver::TraceEntry>& calls, bool ipmiDevice) {
    const auto request = std::find_if(calls.begin(), calls.end(), isCardRequest);
    if (request == calls.end()) return "the card's version request was not sent";
    if (!request->result) return ipmiDevice ? "the IPMI request got no answer" : "this machine shows no IPMI device";
    const auto& answer = request->answer;
    if (answer.size() <= kBusCode) return "the IPMI answer was cut short";
    if (answer[kBusCode] != 0) return "the card did not answer on its bus: " + completionCodeText(answer[kBusCode]);
    if (answer[kCompletionCode] != 0)
        return "the BMC answered with " + completionCodeText(answer[kCompletionCode]);
    if (answer.size() <= kData || answer[kData] < 0x20 || answer[kData] > 0x7E)
        return "the card's answer holds no version text";
    return {};
}

}  // namespace

std::optional<SourceProblem> vexaDefaultProblem(const std::string& version,
                                             const std::vector<torvin::spdriver::TraceEntry>& calls, bool ipmiDevice) {
    const std::string reason = unreadReason(calls, ipmiDevice);
    if (reason.empty()) return std::nullopt;
    return SourceProblem{"VeltroSG_Vexa", "the version " + version + " is the plug-in's default, not the card's: " + reason};
}

std::optional<std::string> vexaVersionOf(const DeliveredInstance& instance) {
    if (instance.className != "VeltroSG_Vexa") return std::nullopt;
    std::string version;
    for (const auto& [name, value] : instance.properties) {
        if (name == "Version") version = value.ToString();
    }
    return version;
}

std::optional<std::string> deliveredVexaVersion(const QueryAnswer& answer) {
    for (const DeliveredInstance& instance : answer.instances) {
        if (auto version = vexaVersionOf(instance)) return version;
    }
    return std::nullopt;
}

}  // namespace torvin::cli
