#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace torvin::cli {

// Exit codes of torvin.
constexpr int kExitOk = 0;
constexpr int kExitQueryFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPluginFailed = 3;
// A source that was asked for could not be read, in whole or in part.
constexpr int kExitSourceUnread = 4;
// diff: the two servers differ (diff's own code for it).
constexpr int kExitDiffer = 1;
// Output that could not be written (standard output, --log, capture --out):
// the code of a failed run, as Unix tools exit on a write error.
constexpr int kExitWriteFailed = 1;

struct QueryOptions {
    std::string profile;
    bool live = false;
    std::string smbiosDump;
    std::string bmc;  // HOST[:PORT]; empty: IPMI as the profile or the machine answers it
    std::string bmcUser;
    std::string bmcPasswordFile;  // empty: the password is in TORVIN_BMC_PASSWORD
    unsigned bmcCipherSuite = 3;  // 3 or 17
    std::vector<std::string> plugins;
    std::string format = "table";
    int repeat = 1;
    int logLevel = 0;
    std::optional<std::string> logFile;  // given, even as an empty name
    std::vector<std::string> classes;
};

struct CaptureOptions {
    std::string out;
    std::string smbiosDump;
    std::string description;
    bool force = false;
    bool sanitize = false;
};

struct DiffOptions {
    std::string a;  // torvin documents (`torvin query --format json`) or profiles
    std::string b;
    std::string format = "table";
    bool strict = false;  // refuse an input whose run had problems or a failed query
};

int runQuery(const QueryOptions& options);
int runDiff(const DiffOptions& options);
int runCapture(const CaptureOptions& options);
int runClasses();
int runProfileCheck(const std::vector<std::string>& files);

// Loads the schema of the install layout into the object manager; false (and
// a message on standard error) when it cannot be read.
bool loadSchema();
// The files of the schema loadSchema() reads: inputs of the run, which no
// output may replace. The built-in schema has none.
std::vector<std::filesystem::path> schemaFiles();

// One line per class of the loaded schema: its name, its short alias (which
// `torvin query` takes as well) and who serves it.
void writeClassList(std::ostream& out);

}  // namespace torvin::cli
