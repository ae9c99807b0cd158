#pragma once
#include <string>

namespace torvin::cli {

// What a query run read, for the JSON document: the kind of source (live,
// dump, profile, bmc), its path or host, and when, where and by which torvin
// the run was made.
struct SourceDescription {
    std::string kind;
    std::string path;  // the SMBIOS folder, the dump or the profile; empty for none
    std::string host;  // the BMC's HOST:PORT; empty without --bmc
    std::string torvinVersion;
    std::string hostName;
    std::string time;  // UTC, ISO 8601: 2026-12-25T12:00:00Z
};

// A SourceDescription of this kind, path and host, made now by this torvin on this machine.
SourceDescription describeSource(std::string kind, std::string path, std::string host);

}  // namespace torvin::cli
