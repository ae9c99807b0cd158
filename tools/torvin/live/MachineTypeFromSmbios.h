#pragma once
#include <span>
#include <string>

#include "smbios/SmbiosSource.h"

namespace torvin::cli {

// The machine type of a live machine, from its System Information structure
// (type 1):
//  1. a product name that carries the model in brackets, "System x3650 -[7979AC1]-":
//     the first four characters inside "-[" when all four are letters or digits;
//  2. otherwise an SKU number of the machine-type-model form, seven letters
//     or digits ("7979AC1"): its first four;
//  3. otherwise the empty text.
std::string machineTypeFromSmbios(std::span<const torvin::smbios::StructureView> structures);

}  // namespace torvin::cli
