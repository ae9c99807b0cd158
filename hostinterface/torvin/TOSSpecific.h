#pragma once
#include <string>

#include "torvin/Export.h"

namespace NVeltroTorvin20 {

class TORVINCORE_API TOSSpecific {
public:
    // The machine type: the configured one (a profile's "machineType"), or on
    // a live machine the one read from SMBIOS (see the implementation).
    static std::string GetMachineTypeFromID();

    // Copies string number `index` (counted from 1) of the SMBIOS string set
    // at `strings` into `out`. Reads no more than `size` bytes of `strings`
    // and writes no more than `outSize` bytes of `out`, NUL included; a longer
    // string is cut. Returns false, leaving `out` untouched, when the number is
    // 0 or the string does not lie complete within `size` bytes.
    static bool getBIDString(const unsigned char* strings, char* out, int size, int index, int outSize);

    // Cleans a firmware text in place (rules in the implementation).
    static bool removeNonAlpaNumeric(std::string& text);

    // Splits a cleaned version text: afterwards `version` holds the version
    // part and `build` the build part (rules in the implementation).
    static bool breakApartVersion(std::string& version, std::string& build);
};

}  // namespace NVeltroTorvin20
