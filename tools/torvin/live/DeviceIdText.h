#pragma once
#include <string>

namespace torvin::cli {

// One field of a device instance identifier (USBSTOR\SEQUENTIAL&VEN_x&PROD_y&REV_z\serial):
// trailing blanks removed (SCSI pads its inquiry fields with them), then every
// blank, control character, byte beyond ASCII, comma and the separators '&'
// and '\' replaced by '_', so that a field can neither end early nor run into
// the next.
std::string deviceIdField(const std::string& text);

}  // namespace torvin::cli
