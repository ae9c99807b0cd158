/*
 * Asks the BMC by a raw Get Device ID command whether it is itself a FRU inventory device, and
 * keeps a plain no (false) apart from an unusable answer (nullopt, with the reason in problem).
 */
#include <array>

#include "CompletionCode.h"
#include "FruDevices.h"

namespace torvin::spdriver {

std::optional<bool> bmcHoldsFruInventory(ipmi_ctx_t context, std::string& problem) {
    constexpr std::uint8_t kNetFnApp = 0x06, kGetDeviceId = 0x01;
    // Additional Device Support, bit 3: FRU Inventory Device.
    constexpr std::size_t kDeviceSupport = 7;
    constexpr std::uint8_t kFruInventoryDevice = 0x08;
    const std::uint8_t request[] = {kGetDeviceId};
    std::array<std::uint8_t, 64> answer{};
    // command, completion code, device ID, revision, firmware (2 bytes), IPMI version, device support, ...
    const int got = ipmi_cmd_raw(context, 0, kNetFnApp, request, sizeof request, answer.data(), answer.size());
    if (got < 0) {
        problem = std::string("Get Device ID: ") + ipmi_ctx_errormsg(context);
        return std::nullopt;
    }
    // The byte count is tested first, since answer[1] holds a completion code only from two bytes
    // on.
    if (got < 2 || answer[1] != 0) {
        problem = got < 2 ? std::string("Get Device ID: no completion code")
                          : "Get Device ID: " + completionCodeText(kNetFnApp, kGetDeviceId, answer[1]);
        return std::nullopt;
    }
    // Reading index 7 takes at least 8 bytes. The text leaves out the command byte, so got = 7
    // reads as 6 bytes.
    if (static_cast<std::size_t>(got) <= kDeviceSupport) {
        problem = "Get Device ID: answer of " + std::to_string(got - 1) + " bytes, cut short";
        return std::nullopt;
    }
    return (answer[kDeviceSupport] & kFruInventoryDevice) != 0;
}

}  // namespace torvin::spdriver
