#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bytes/AnswerBytes.h"

namespace spfirmwarevpd {

// The record a service processor answers to the BIOS and diagnostics dot
// commands: the first 69 bytes of the answer, fields at fixed offsets.
class FirmwareVpdRecord {
public:
    static constexpr std::size_t kSize = 69;

    using Field = AnswerField<kSize>;
    static constexpr Field kHeader{0, 2};
    static constexpr Field kSignature{2, 3};
    static constexpr Field kLength{5, 1};
    static constexpr Field kBuildNumber{13, 9};
    static constexpr Field kSerialNumber{22, 7};
    static constexpr Field kUniqueId{29, 11};
    static constexpr Field kMachineTypeModel{40, 7};
    static constexpr Field kFileName{56, 12};
    static constexpr Field kVersion{68, 1};

    // `answer` must hold at least kSize bytes.
    explicit FirmwareVpdRecord(const std::uint8_t* answer) : bytes_(answer) {}

    // A field as text: its bytes up to the first NUL, or all of them.
    std::string text(Field field) const { return answerText(bytes_, field); }

    // An SP that has no record answers zeros.
    bool isEmpty() const {
        return std::all_of(bytes_, bytes_ + kSize, [](std::uint8_t b) { return b == 0; });
    }

private:
    const std::uint8_t* bytes_;
};

}  // namespace spfirmwarevpd
