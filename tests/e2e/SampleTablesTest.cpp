// Every sample profile's table as torvin prints it into a pipe: within the
// columns it is given, without decoration.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "UxSupport.h"
#include "text/Utf8Text.h"

namespace spfw::test {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TableFormat, SampleProfilesFitTheColumnsTheyAreGiven) {
    for (const char* columns : {"100", "72"}) {
        ScopedEnv env("COLUMNS", std::string(columns));
        for (const auto& entry : std::filesystem::directory_iterator(SPFW_PROFILES_DIR)) {
            SCOPED_TRACE(entry.path().string() + " at " + columns);
            const auto r = runTorvin({"query", "--profile", entry.path().string()});
            EXPECT_NE(r.exitCode, 2) << r.err;
            EXPECT_FALSE(r.out.empty());
            EXPECT_EQ(r.out.find('\033'), std::string::npos);
            for (const std::string& line : linesOf(r.out)) {
                EXPECT_LE(torvin::cli::characterCount(line), std::stoul(columns)) << line;
            }
        }
    }
}

}  // namespace
}  // namespace spfw::test
