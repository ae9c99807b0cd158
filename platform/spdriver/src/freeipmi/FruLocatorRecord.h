#pragma once
#include <freeipmi/freeipmi.h>

#include <cstdint>
#include <optional>
#include <span>

#include "FruDevices.h"

namespace torvin::spdriver {

// The FRU device an SDR record (its bytes as the repository gave them) names:
// only a FRU Device Locator record (type 11h) of a logical device on the BMC
// itself (access address 20h, the primary channel). Its name is the record's
// device ID string made printable ASCII. `sdr` need not have a cache open.
std::optional<FruLocator> fruLocatorOf(ipmi_sdr_ctx_t sdr, std::span<const std::uint8_t> record);

}  // namespace torvin::spdriver
