#include "plugin/SPFirmwareVpd.h"

namespace spfirmwarevpd {

// Each head entry names a dot command (path length, path, class) and is
// followed by the fields of its answer in byte order: kind a (text), b (one
// byte as a number) or r (skipped), length in bytes, property name.
void SPFirmwareVpd::loadLayoutStrings() {
    static const char* const kTable[] = {
        "d|5|4|3|5|6|1|VeltroSG_SPROMFirmwareVPDMain|",
        "a|7|BuildNumber|",
        "r|3|Reserved|",
        "a|12|FileName|",
        "b|1|Checksum|",
        "a|8|BuildDate|",
        "b|1|Version|",
        "a|8|PartNumber|",
        "d|5|4|3|5|6|2|VeltroSG_SPROMFirmwareVPDBootROM|",
        "a|7|BuildNumber|",
        "r|3|Reserved|",
        "a|12|FileName|",
        "b|1|Checksum|",
        "a|8|BuildDate|",
        "b|1|Version|",
        "a|8|PartNumber|",
        "d|4|4|3|5|7|VeltroSG_HardwareRevisionLevel|",
        "b|1|Hardwarelevel|",
        "d|5|4|3|5|1|1|VeltroSG_DiagnosticVPD|",
        "a|2|Header|",
        "a|3|Signature|",
        "b|1|Length|",
        "r|7|Reserved|",
        "a|9|BuildNumber|",
        "a|7|SerialNumber|",
        "a|11|UniqueID|",
        "a|7|MachineTypeModel|",
        "b|1|Checksum|",
        "a|8|BuildDate|",
        "a|12|FileName|",
        "b|1|Version|",
    };
    layoutStrings.insert(layoutStrings.end(), std::begin(kTable), std::end(kTable));
}

}  // namespace spfirmwarevpd
