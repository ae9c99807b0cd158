#pragma once
// Configuration of the SMBIOS access library: where smBiosLoad finds its table.
// The host program sets the source before it loads a plug-in; a handle that is
// already open keeps the table it was opened on.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "smbios/Export.h"

namespace torvin::smbios {

// smBiosLoad gives code 0 and a null handle: the machine has no table.
struct NoTable {};
// The same answer, asked for explicitly by a profile.
struct NullHandle {};
// smBiosLoad returns this code (not 0) and no handle.
struct LoadFailure {
    int code = 3;
};
// The table the Linux kernel publishes: smbios_entry_point and DMI in dir.
struct Sysfs {
    std::filesystem::path dir = "/sys/firmware/dmi/tables";
};
// A file as `dmidecode --dump-bin` writes it: the entry point at offset 0, the
// table at the offset the entry point's table address gives.
struct DumpFile {
    std::filesystem::path path;
};
// A read that fails on purpose: it returns this code with the caller's buffer
// zeroed. It stands for a structure of whatever type is being walked, so every
// walk that gets this far meets it.
struct ReadCode {
    int code = 3;
};
// One structure as its bytes (formatted area, then the string set with its
// closing NULs), or a failing read.
using StructureEntry = std::variant<std::vector<std::uint8_t>, ReadCode>;
// A table given structure by structure, in table order. Each byte entry must
// be exactly one well-formed structure; a walk ends at the first entry that is
// not, as it would at a broken structure in a firmware table.
struct Structures {
    std::vector<StructureEntry> entries;
};

// The bytes Windows' GetSystemFirmwareTable gives for the 'RSMB' table: an
// 8-byte header (the calling-method flag, major and minor version, DMI
// revision, the table length as a little-endian DWORD), then the table. It has
// no structure count: a 3.x table ends at type 127 or at its length, an
// older one at its length.
struct RawSmbiosData {
    std::vector<std::uint8_t> bytes;
};
#if defined(_WIN32)
// This machine's table, read from Windows as RawSmbiosData.
struct FirmwareTable {};
#endif

using Source = std::variant<NoTable, NullHandle, LoadFailure, Sysfs, DumpFile, Structures, RawSmbiosData
#if defined(_WIN32)
                            ,
                            FirmwareTable
#endif
                            >;

// Reads the source's table, which every later smBiosLoad walks and
// sourceTable() shows, until the next call. A source's file is read here and
// nowhere else: the host program's own look at the table and every walk of
// the plug-in share that one read.
SMBIOS_API void setSource(Source source);

// One well-formed structure of a table: at least a 4-byte header, the rest of
// the formatted area and the string set with its closing double NUL.
struct RawStructure {
    std::vector<std::uint8_t> bytes;

    std::uint8_t type() const { return bytes[0]; }
    std::uint8_t formattedLength() const { return bytes[1]; }
    std::uint16_t handle() const { return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8); }
};

// One well-formed structure of the table setSource read, where the library
// keeps its bytes.
struct StructureView {
    std::span<const std::uint8_t> bytes;

    StructureView(std::span<const std::uint8_t> structure) : bytes(structure) {}
    StructureView(const RawStructure& structure) : bytes(structure.bytes) {}

    std::uint8_t type() const { return bytes[0]; }
    std::uint8_t formattedLength() const { return bytes[1]; }
    std::uint16_t handle() const { return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8); }
};

// What the host program sees of the table setSource read: its structures in
// table order, failing reads (ReadCode) left out; problem is empty when the
// whole table was read, and otherwise says why there is no table or where
// and why the walk stops. Valid until the next setSource.
struct SourceTable {
    std::vector<StructureView> structures;
    std::string problem;
};
SMBIOS_API const SourceTable& sourceTable();

// Every structure of the source's table in table order, read anew from the
// source as setSource reads it, with the problem as SourceTable has it, for a
// program that keeps a table of its own (a capture). Logs nothing.
SMBIOS_API std::vector<RawStructure> readAllStructures(const Source& source, std::string& problem);

}  // namespace torvin::smbios
