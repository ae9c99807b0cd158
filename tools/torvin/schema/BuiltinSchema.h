#pragma once
#include "torvincore/Schema.h"

namespace torvin::cli {

// The classes of the project's schema/ folder as the MOF reader makes them:
// the build reads the folder (BuiltinSchemaGenerator.cpp) and compiles the
// declarations in, so that a run which keeps to them opens no MOF file.
core::Schema builtinSchema();

}  // namespace torvin::cli
