#pragma once
#include <freeipmi/freeipmi.h>

#include <cstdint>
#include <span>

#include "FruDevices.h"

namespace torvin::spdriver {

// What a FRU device's product, board and chassis info areas (their bytes as
// the device gave them, any of them empty) say about the unit (FruInventory).
// A broken area gives nothing; an area whose fields run past its end is
// broken. `fru` need not be open on a device.
FruInventory decodeFruAreas(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> product,
                            std::span<const std::uint8_t> board, std::span<const std::uint8_t> chassis = {});

}  // namespace torvin::spdriver
