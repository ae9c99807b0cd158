#pragma once
// Drives the library as the plug-in does: load, walk one type with one buffer
// and one length variable, close.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "SmbiosFixtures.h"
#include "smbios/SmbiosSource.h"

namespace spfw::test {

// One read of a walk: its code, and the handle of what the buffer then holds.
struct Read {
    unsigned code;
    std::uint16_t handle;
    bool operator==(const Read&) const = default;
};

// Walks of type 11 in the sample table: both OEM strings structures, or the
// first alone (the table ends before the second), then the end code.
inline const std::vector<Read> kBothOemStrings = {{0, 1}, {0, 2}, {5, 0}};
inline const std::vector<Read> kFirstOemStrings = {{0, 1}, {5, 0}};

class OpenTable {
public:
    explicit OpenTable(torvin::smbios::Source source);
    ~OpenTable();
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    unsigned loadCode() const { return loadCode_; }
    void* handle() const { return handle_; }
    // Reads until a code other than 0 (at most `limit` reads); the buffer
    // holds `capacity` bytes and the length variable is checked to stay unchanged.
    std::vector<Read> walk(int type, int capacity = 4096, int limit = 1000) const;

private:
    unsigned loadCode_;
    void* handle_ = nullptr;
};

// The texts the core logger received since the last clear, at this severity.
std::vector<std::string> coreMessages(int severity);

// A table given whole (a dump file, the firmware table API's data), and what
// loading it and walking its OEM strings give.
struct TableCase {
    const char* name;
    Bytes bytes;
    unsigned loadCode;         // what smBiosLoad returns
    std::vector<Read> type11;  // a walk of type 11 when loaded
    std::string logged;        // part of the one message logged; empty: none
};
void PrintTo(const TableCase& c, std::ostream* out);

// Loads `source` and walks type 11 as `c` says; a table that cannot be loaded
// logs one failure, one that breaks on the way one degraded message, and that
// message holds each of `inMessage` (with the log cleared before).
void expectLoadsAndWalks(torvin::smbios::Source source, const TableCase& c, const std::vector<std::string>& inMessage);

}  // namespace spfw::test
