#include "smbios/FirmwareVpdRecord.h"

#include <algorithm>

#include "bytes/AnswerBytes.h"

namespace spfirmwarevpd {

namespace {

constexpr std::size_t kRecordSize = 69;
using Field = AnswerField<kRecordSize>;
constexpr Field kHeader{0, 2};
constexpr Field kSignature{2, 3};
constexpr Field kLength{5, 1};
constexpr Field kBuildNumber{13, 9};
constexpr Field kSerialNumber{22, 7};
constexpr Field kUniqueId{29, 11};
constexpr Field kMachineTypeModel{40, 7};
constexpr Field kFileName{56, 12};
constexpr Field kVersion{68, 1};

}  // namespace

std::optional<FirmwareVpdRecord> readFirmwareVpdRecord(std::span<const std::uint8_t> answer) {
    const std::span<const std::uint8_t> record = answer.first(std::min(answer.size(), kRecordSize));
    if (std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; })) return std::nullopt;
    const auto text = [record](Field field) { return answerText(record, field); };
    return FirmwareVpdRecord{
        .header = text(kHeader),
        .signature = text(kSignature),
        .length = text(kLength),
        .buildNumber = text(kBuildNumber),
        .serialNumber = text(kSerialNumber),
        .uniqueId = text(kUniqueId),
        .machineTypeModel = text(kMachineTypeModel),
        .fileName = text(kFileName),
        .version = text(kVersion),
    };
}

}  // namespace spfirmwarevpd
