#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "spdriver/SPLibrary.h"

namespace spfirmwarevpd {

// What one command to the SP gave: nullopt when the library reports that it
// failed, else how many bytes of the answer buffer the SP answered, as the
// library reports it but within the buffer (a negative length is none). The
// buffer is zeroed before the command goes out, so the bytes the SP does not
// send read as 0.
using AnsweredLength = std::optional<std::size_t>;

// Dot command `path` with the request data `data` to node `node`, counted
// from 0. Without data the library is handed one zero byte and a data length
// of 0.
AnsweredLength sendDotCommand(NVeltroTorvin20::SPLibrary& library, std::span<const std::uint8_t> path,
                              std::span<const std::uint8_t> data, int node, std::span<std::uint8_t> answer);

// The Osric command of the four header bytes, carrying no data. The answered
// length is that of the text at offset 3.
AnsweredLength sendOsricCommand(NVeltroTorvin20::SPLibrary& library, const std::array<std::uint8_t, 4>& header,
                                std::span<std::uint8_t, NVeltroTorvin20::SPLibrary::kOsricAnswerSize> answer);

// An IPMI request in the SP library's layout: `buffer` holds the request,
// zero-filled to its end, on the way out (the layout carries its own
// lengths, so the whole buffer is handed on), and the answer on return.
AnsweredLength sendIpmiCommand(NVeltroTorvin20::SPLibrary& library, std::span<const std::uint8_t> request,
                               std::span<std::uint8_t> buffer);

}  // namespace spfirmwarevpd
