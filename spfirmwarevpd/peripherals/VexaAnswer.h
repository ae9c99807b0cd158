#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace spfirmwarevpd {

// The Vexa card's answer to its version request, as the SP library lays it
// out: the BMC's completion code at byte 4, the completion of the Master
// Write-Read on the private bus at byte 8, then the bytes read from the card.
struct VexaAnswer {
    // The first check the answer fails, in the order they are made.
    enum class Fault { None, Length, BusCompletion, Completion, Data };
    Fault fault = Fault::None;
    // The version characters of the card's bytes within the answered length:
    // letters, digits, '.', '(', ')', '[' and ']'.
    std::string version;
};

// `buffer` is the whole IPMI buffer, zeroed before the request; `length` the
// answered length, within it.
VexaAnswer readVexaAnswer(std::span<const std::uint8_t> buffer, std::size_t length);

}  // namespace spfirmwarevpd
