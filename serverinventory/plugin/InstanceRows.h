#pragma once
#include <vector>

#include "torvin/TCIMValue.h"

namespace serverinventory {

using NVeltroTorvin20::TCIMValue;

// One property of an instance: its name as the schema declares it and its
// value, of the schema's type. Names are literals of the mappers, so a row
// holds the pointer, not a copy.
struct Row {
    const char* name;
    TCIMValue value;
};

// One instance, as a mapper makes it from a record: its properties in the
// order they are set. A field the source does not have has no row, so the
// property stays unset (absent, not zero or empty).
using InstanceRows = std::vector<Row>;

}  // namespace serverinventory
