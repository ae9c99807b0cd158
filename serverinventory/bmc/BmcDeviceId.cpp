/*
 * Asks the BMC for its device ID and turns the answer into fields and printable texts.
 * askBmcDeviceId sends the request in a buffer that also receives the answer, checks the
 * completion code and bounds the data count, then leaves the bytes to decodeDeviceId. The text
 * functions work on the decoded record alone and need no BMC.
 */
#include "bmc/BmcDeviceId.h"

#include <algorithm>
#include <cstdio>

#include "spdriver/SPLibrary.h"

namespace serverinventory::bmc {

namespace {

// decodeDeviceId reads up to data[10] in the short form and up to data[14] in the long one.
constexpr std::size_t kMinData = 11, kWithAuxiliary = 15;

// The SP library's IPMI buffer (nine header bytes, then the data): version
// 01h, the BMC's address 20h, NetFn App 06h, LUN 0, command 01h, no data.
constexpr std::size_t kHeader = 9, kCompletionCode = 4, kDataCount = 5;
constexpr std::array<std::uint8_t, kHeader> kGetDeviceId = {0x01, 0x20, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
constexpr int kBufferSize = 64;

// Two digits with the leading zero kept, so 0x08 gives "08"; the third char holds the NUL.
std::string hexPair(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

}  // namespace

std::optional<BmcDeviceId> decodeDeviceId(std::span<const std::uint8_t> data) {
    if (data.size() < kMinData) return std::nullopt;
    BmcDeviceId id;
    id.deviceId = data[0];
    id.deviceRevision = data[1] & 0x0F;
    id.firmwareMajor = data[2] & 0x7F;
    id.updateInProgress = (data[2] & 0x80) != 0;
    id.firmwareMinorBcd = data[3];
    id.ipmiVersionBcd = data[4];
    // Least significant byte first, with the top four bits masked off: 57 01 00 gives 0x157, which
    // is 343.
    id.manufacturerId = (data[6] | (data[7] << 8) | (data[8] << 16)) & 0xFFFFF;
    id.productId = static_cast<std::uint16_t>(data[9] | (data[10] << 8));
    if (data.size() >= kWithAuxiliary) id.auxiliaryRevision = std::array{data[11], data[12], data[13], data[14]};
    return id;
}

// The texts are built piece by piece: GCC 12 at -O3 warns falsely
// (-Wrestrict, GCC bug 105651) on a literal added to a temporary string.
std::string firmwareRevisionText(const BmcDeviceId& id) {
    std::string text = std::to_string(id.firmwareMajor);
    text += '.';
    text += hexPair(id.firmwareMinorBcd);
    return text;
}

std::optional<std::uint8_t> firmwareMinor(const BmcDeviceId& id) {
    // 0x25 gives 2 * 10 + 5 = 25; 0x1A has the low digit 10 and gives nullopt.
    const int high = id.firmwareMinorBcd >> 4, low = id.firmwareMinorBcd & 0x0F;
    if (high > 9 || low > 9) return std::nullopt;
    return static_cast<std::uint8_t>(high * 10 + low);
}

std::string ipmiVersionText(const BmcDeviceId& id) {
    // The major digit sits in the low half: 0x51 reads "1.5" and 0x02 reads "2.0".
    std::string text = std::to_string(id.ipmiVersionBcd & 0x0F);
    text += '.';
    text += std::to_string(id.ipmiVersionBcd >> 4);
    return text;
}

std::string auxiliaryRevisionText(const BmcDeviceId& id) {
    if (!id.auxiliaryRevision) return "";
    std::string text;
    for (const std::uint8_t byte : *id.auxiliaryRevision) {
        if (!text.empty()) text += ' ';
        text += hexPair(byte);
    }
    return text;
}

std::optional<BmcDeviceId> askBmcDeviceId(std::string& wrong) {
    wrong.clear();
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    // Either sign of a BMC is enough to try the request.
    if (library == nullptr || (!library->IsIPMIDriversPresent() && !library->IsBMCMachine())) return std::nullopt;
    std::array<std::uint8_t, kBufferSize> buffer{};
    std::copy(kGetDeviceId.begin(), kGetDeviceId.end(), buffer.begin());
    // Goes in as the request's size and comes back as the number of bytes written.
    int length = static_cast<int>(kGetDeviceId.size());
    if (!library->sendIPMICommand(buffer.data(), &length, kBufferSize, false)) return std::nullopt;
    // Checked before the count, so a refusal is reported as such and not as a short answer.
    if (buffer[kCompletionCode] != 0) {
        wrong = "the BMC answered Get Device ID with completion code " + hexPair(buffer[kCompletionCode]) + "h";
        return std::nullopt;
    }
    // The count the answer gives, within what was written back and the buffer.
    const std::size_t written = static_cast<std::size_t>(std::clamp(length, 0, kBufferSize));
    // With 24 bytes written, at most 24 - 9 = 15 data bytes count, whatever the answer claims. The
    // clamp above keeps the span inside the buffer.
    const std::size_t count = std::min<std::size_t>(buffer[kDataCount], written > kHeader ? written - kHeader : 0);
    auto id = decodeDeviceId(std::span(buffer).subspan(kHeader, count));
    if (!id) wrong = "the BMC's Get Device ID answer holds " + std::to_string(count) + " bytes, fewer than 11";
    return id;
}

}  // namespace serverinventory::bmc
