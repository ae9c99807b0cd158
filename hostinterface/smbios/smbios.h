#pragma once
#include "smbios/Export.h"
#include "torvin/Plugin.h"
#include "torvin/TTorvinStatusCode.h"

namespace NVeltroTorvin20 {

// Codes: 0 success; 3 a read failed; 5 no (more) structure of the type.
// A source that cannot be opened gives eTorvinSourceMissing or
// eTorvinAccessDenied, a table that cannot be parsed eTorvinMalformedData.

// Loads the configured SMBIOS source. Code 0 and a null handle: the source
// holds no table.
SMBIOS_API TTorvinStatusCode smBiosLoad(TPluginManagerProvider* provider, void** handle);

// Copies the first structure of `type` (formatted area, then its string set
// with the closing NULs) into buffer. *length is the buffer's capacity on the
// way in and is left unchanged, so a walk can keep passing the same variable.
SMBIOS_API TTorvinStatusCode smBiosGetFirst(void* handle, int type, unsigned char* buffer, int* length);
// The next structure of the type named in the last smBiosGetFirst.
SMBIOS_API TTorvinStatusCode smBiosGetNext(void* handle, unsigned char* buffer, int* length);
// Releases the handle and sets it to null.
SMBIOS_API TTorvinStatusCode smBiosClose(void** handle);

// The SMBIOS version of the loaded table, as its entry point gives it (docrev
// is 0 below 3.0). eTorvinNotFound, the three left as they were, when the
// source names no version (structures given one by one).
SMBIOS_API TTorvinStatusCode smBiosGetVersion(void* handle, int* major, int* minor, int* docrev);

}  // namespace NVeltroTorvin20
