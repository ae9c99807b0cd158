#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "RmcpPlusBmc.h"

namespace spfw::test {

// The loopback BMC's answer (completion code, then data) to one request.
std::vector<std::uint8_t> answerCommand(const PeerSetup& setup, std::uint8_t netFn, std::uint8_t command,
                                        std::span<const std::uint8_t> data);

}  // namespace spfw::test
