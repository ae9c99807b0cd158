#pragma once
#include <cstddef>
#include <span>

#include "smbios/SmbiosSource.h"

namespace spfw::fuzz {

// Loads the configured SMBIOS source and walks, with buffers of two sizes,
// every structure type of `table` and one type it lacks. Each walk must end,
// give exactly the structures of its type that fit the buffer, in table
// order, each copied whole with nothing written behind it, and write
// nothing outside the buffer. `table` is what a walk can reach: empty when the
// source has no table or cannot be loaded. `entries` bounds the reads a walk
// may take: the source's structures and failing reads.
void checkWalks(std::span<const torvin::smbios::StructureView> table, std::size_t entries);

}  // namespace spfw::fuzz
