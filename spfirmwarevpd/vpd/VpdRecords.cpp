#include "vpd/VpdRecords.h"

#include <array>

#include "bytes/AnswerBytes.h"
#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

namespace {

using Field = AnswerField<kAnswerSize>;

// The `Length` bytes at `offset`, 0 past the answer.
template <std::size_t Length>
std::array<std::uint8_t, Length> bytesAt(std::span<const std::uint8_t> answer, std::int64_t offset) {
    std::array<std::uint8_t, Length> out{};
    for (std::size_t i = 0; i < Length; ++i) out[i] = answerByte(answer, offset + static_cast<std::int64_t>(i));
    return out;
}

// Eight upper-case hex digits; a serial of four zero bytes is no serial.
std::string serialText(const std::array<std::uint8_t, 4>& serial) {
    if (serial == std::array<std::uint8_t, 4>{}) return {};
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Laid out at its final size, not appended a digit at a time (a call each).
    std::string out(2 * serial.size(), '0');
    for (std::size_t i = 0; i < serial.size(); ++i) {
        out[2 * i] = kDigits[serial[i] >> 4];
        out[2 * i + 1] = kDigits[serial[i] & 0x0F];
    }
    return out;
}

}  // namespace

ComponentVpdRecord readComponentVpd(std::span<const std::uint8_t> answer) {
    return {
        .partNumber = answerText(answer, Field{14, 12}),
        .fruNumber = answerText(answer, Field{26, 12}),
        .serialNumber = answerText(answer, Field{38, 6}),
        .vendor = answerText(answer, Field{50, 4}),
        .slot = answerText(answer, Field{54, 1}),
    };
}

PlanarVpdRecord readPlanarVpd(std::span<const std::uint8_t> answer) {
    return {.serialNumber = answerText(answer, Field{0, 6}), .partNumber = answerText(answer, Field{6, 12})};
}

// The module-specific bytes of the SPD image.
DimmVpdRecord readDimmVpd(std::span<const std::uint8_t> answer) {
    const auto manufacturer = bytesAt<8>(answer, 64);
    return {
        .vendor = SPFirmwareVpd::getJedecManufacturer(manufacturer.data()),
        .location = answerText(answer, Field{72, 1}),
        .partNumber = answerText(answer, Field{73, 18}),
        .revision = answerText(answer, Field{91, 2}),
        .serialNumber = serialText(bytesAt<4>(answer, 95)),
    };
}

}  // namespace spfirmwarevpd
