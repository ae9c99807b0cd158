#include "RmcpPlusCommands.h"

#include <algorithm>

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNetFnApp = 0x06, kNetFnStorage = 0x0A;
constexpr std::uint8_t kInvalidCommand = 0xC1, kOutOfRange = 0xC9, kNotPresent = 0xCB, kNakOnWrite = 0x83;

Bytes channelAuthenticationCapabilities() {
    // Channel 1; IPMI 2.0 extended data, MD5; non-null user names; IPMI 2.0
    // connections; no OEM.
    return {0x00, 0x01, 0x84, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00};
}

Bytes deviceId(const PeerSetup& setup) {
    const bool fru0 = setup.fru0 || setup.fru0Refusal != 0;
    // Device 20h, revision 1 with SDRs, firmware 1.02, IPMI 2.0, SDR
    // repository device (and FRU inventory device), manufacturer and product.
    return {0x00, 0x20, 0x81, 0x01, 0x02, 0x02, static_cast<std::uint8_t>(0x02 | (fru0 ? 0x08 : 0)),
            0x57, 0x01, 0x00, 0x17, 0x31};
}

// The Vexa card: private bus 2 (F5h), slave 68h, the write 1D 01 00.
Bytes masterWriteRead(const PeerSetup& setup, std::span<const std::uint8_t> data) {
    const Bytes written = {0x1D, 0x01, 0x00};
    if (data.size() != 6 || data[0] != 0xF5 || data[1] != 0x68 ||
        !std::equal(written.begin(), written.end(), data.begin() + 3)) {
        return {kNakOnWrite};
    }
    Bytes answer{0x00};
    for (std::size_t i = 0; i < data[2]; ++i) {
        answer.push_back(i < setup.vexaText.size() ? static_cast<std::uint8_t>(setup.vexaText[i]) : 0);
    }
    return answer;
}

Bytes fruAreaInfo(const PeerSetup& setup, std::span<const std::uint8_t> data) {
    if (data.empty() || data[0] != 0) return {kNotPresent};
    if (setup.fru0Refusal != 0) return {setup.fru0Refusal};
    if (!setup.fru0) return {kNotPresent};
    const std::size_t size = setup.fru0->size();
    return {0x00, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), 0x00};
}

Bytes readFruData(const PeerSetup& setup, std::span<const std::uint8_t> data) {
    if (data.size() < 4 || data[0] != 0 || !setup.fru0) return {kNotPresent};
    const std::size_t offset = data[1] | data[2] << 8;
    if (offset >= setup.fru0->size()) return {kOutOfRange};
    const std::size_t count = std::min<std::size_t>(data[3], setup.fru0->size() - offset);
    Bytes answer{0x00, static_cast<std::uint8_t>(count)};
    answer.insert(answer.end(), setup.fru0->begin() + static_cast<std::ptrdiff_t>(offset),
                  setup.fru0->begin() + static_cast<std::ptrdiff_t>(offset + count));
    return answer;
}

}  // namespace

std::vector<std::uint8_t> answerCommand(const PeerSetup& setup, std::uint8_t netFn, std::uint8_t command,
                                        std::span<const std::uint8_t> data) {
    if (netFn == kNetFnApp) {
        switch (command) {
            case 0x01: return deviceId(setup);
            case 0x38: return channelAuthenticationCapabilities();
            // Set Session Privilege Level: the level asked for, Operator for "as it is".
            case 0x3B: return {0x00, static_cast<std::uint8_t>(data.empty() || data[0] == 0 ? 0x03 : data[0] & 0x0F)};
            case 0x3C: return {0x00};  // Close Session
            case 0x52: return masterWriteRead(setup, data);
            default: break;
        }
    }
    if (netFn == kNetFnStorage) {
        switch (command) {
            case 0x10: return fruAreaInfo(setup, data);
            case 0x11: return readFruData(setup, data);
            // Get SDR Repository Info: version 51h, no records.
            case 0x20: return {0x00, 0x51, 0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};
            default: break;
        }
    }
    return {kInvalidCommand};
}

}  // namespace spfw::test
