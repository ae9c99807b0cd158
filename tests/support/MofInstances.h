#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "torvin/TCIMValue.h"
#include "torvincore/MofLexer.h"
#include "torvincore/Schema.h"

namespace spfw::test {

// One `instance of CLASS { Prop = value; ... };` declaration.
struct MofInstance {
    std::string className;
    std::vector<std::pair<std::string, NVeltroTorvin20::TCIMValue>> properties;  // in the order written
    int line = 0;
};

// Reads the instance declarations of a MOF text, as CIM tools read torvin's
// MOF output: the tests and the fuzz targets judge that output with it, typing each value by what the
// schema declares for its property: strings and datetimes as string literals
// (a datetime must be valid CIM text), integers in decimal or 0x hex within
// their type's range, booleans TRUE or FALSE, and NULL for any type. Keywords
// are read in any case. An undeclared class or property, a property given
// twice, or a value of another kind throws MofSyntaxError naming source and
// line.
std::vector<MofInstance> readMofInstances(std::string_view text, const std::string& source,
                                          const torvin::core::Schema& schema);

}  // namespace spfw::test
