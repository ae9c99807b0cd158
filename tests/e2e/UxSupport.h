#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunTorvin.h"
#include "TempDir.h"

namespace spfw::test {

// Sets an environment variable (or unsets it, for nullopt) for the lifetime
// of the object; children started meanwhile inherit it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A small SMBIOS table of a real server (2.4, 32-bit entry point), from the
// project's test data.
std::filesystem::path serverDump();

// A profile whose BIOS vendor, delivered as Manufacturer, holds what output
// formats must escape: quote, backslash, control characters (one followed by
// a hex digit), DEL, UTF-8 and a byte that is not UTF-8.
std::string awkwardVendorProfile();

// torvin run on a pseudo-terminal: what the terminal showed (standard error,
// and standard output unless it goes to outFile) and standard output's file.
struct TerminalRun {
    int exitCode = -1;
    std::string terminal;
    std::string out;
};
TerminalRun runOnTerminal(std::vector<std::string> args,
                          const std::optional<std::filesystem::path>& outFile = std::nullopt);

// The instances of every query of a torvin JSON document.
nlohmann::json instancesOf(const nlohmann::json& doc);

}  // namespace spfw::test
