#include "sp/SpCommands.h"

#include <algorithm>
#include <climits>

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::SPLibrary;

int sizeOf(std::span<const std::uint8_t> bytes) {
    return static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
}

AnsweredLength answered(bool sent, int length, std::span<const std::uint8_t> answer) {
    if (!sent) return std::nullopt;
    return static_cast<std::size_t>(std::clamp(length, 0, sizeOf(answer)));
}

}  // namespace

AnsweredLength sendDotCommand(SPLibrary& library, std::span<const std::uint8_t> path,
                              std::span<const std::uint8_t> data, int node, std::span<std::uint8_t> answer) {
    std::fill(answer.begin(), answer.end(), std::uint8_t{0});
    const std::uint8_t noData = 0;
    NVeltroTorvin20::dotCmd command(2, sizeOf(path), sizeOf(data), path.data(), data.empty() ? &noData : data.data());
    int length = 0;
    const bool sent = library.sendDotCommand(&command, answer.data(), &length, node, sizeOf(answer));
    return answered(sent, length, answer);
}

AnsweredLength sendOsricCommand(SPLibrary& library, const std::array<std::uint8_t, 4>& header,
                                std::span<std::uint8_t, SPLibrary::kOsricAnswerSize> answer) {
    std::fill(answer.begin(), answer.end(), std::uint8_t{0});
    NVeltroTorvin20::OsricCmd command(header[0], header[1], header[2], header[3], nullptr, 0, false, true);
    int length = 0;
    const bool sent = library.sendOsricCommand(&command, &length, answer.data());
    return answered(sent, length, answer);
}

AnsweredLength sendIpmiCommand(SPLibrary& library, std::span<const std::uint8_t> request,
                               std::span<std::uint8_t> buffer) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    std::copy_n(request.begin(), std::min(request.size(), buffer.size()), buffer.begin());
    int length = sizeOf(buffer);
    const bool sent = library.sendIPMICommand(buffer.data(), &length, sizeOf(buffer), true);
    return answered(sent, length, buffer);
}

}  // namespace spfirmwarevpd
