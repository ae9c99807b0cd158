#pragma once
#include <freeipmi/freeipmi.h>

#include <cstdint>
#include <span>

#include "FruDevices.h"

namespace torvin::spdriver {

// What a FRU device's product and board info areas (their bytes as the
// device gave them, either empty) say about the unit: each field printable
// ASCII, a field the product area leaves empty taken from the board area. A
// broken area or field gives nothing; an area whose fields run past its end
// is broken. `fru` need not be open on a device.
FruInventory decodeFruAreas(ipmi_fru_ctx_t fru, std::span<const std::uint8_t> product,
                            std::span<const std::uint8_t> board);

}  // namespace torvin::spdriver
