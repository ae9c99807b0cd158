#pragma once
// Symbol visibility of the SMBIOS access library (smbios).
#if defined(_WIN32)
#if defined(SMBIOS_BUILD)
#define SMBIOS_API __declspec(dllexport)
#else
#define SMBIOS_API __declspec(dllimport)
#endif
#else
#define SMBIOS_API __attribute__((visibility("default")))
#endif
