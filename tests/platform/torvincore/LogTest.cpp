#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"
#include "torvincore/Log.h"

namespace spfw::test {

// The log keeps its texts in blocks and its entries view them: every text must
// still read as written once many more have followed, across block ends, with
// texts larger than a block, and after the log was cleared and filled again.
TEST(Log, EveryEntryKeepsItsTextAsTheLogGrowsAndIsFilledAgain) {
    auto* logger = NVeltroTorvin20::TRootObject::GetCoreLogger();
    std::vector<std::string> written;
    const auto text = [](int i) {
        // Sizes from empty to past a block, so that texts end at, straddle
        // and overflow block boundaries.
        const std::size_t size =
            i % 97 == 0 ? 70 * 1024 + static_cast<std::size_t>(i) : static_cast<std::size_t>(i % 300);
        return std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i);
    };
    for (int round = 0; round < 2; ++round) {
        torvin::core::clearLog();
        written.clear();
        for (int i = 0; i < 3000; ++i) {
            written.push_back(text(i + round));
            if (i % 3 == 0) {
                NVeltroTorvin20::fdrWriteLog(i % 4, written.back().c_str());
            } else if (i % 3 == 1) {
                logger->Write(i % 4, written.back());
            } else {
                torvin::core::logLibraryMessage("SMBIOS library", i % 4, written.back());
                written.back() = "SMBIOS library: " + written.back();
            }
        }
        const auto& entries = torvin::core::logEntries();
        ASSERT_EQ(entries.size(), written.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ASSERT_EQ(entries[i].text, written[i]) << "entry " << i << " of round " << round;
            EXPECT_EQ(entries[i].channel, i % 3 == 0 ? "fdr" : "core");
            EXPECT_EQ(entries[i].severity, static_cast<int>(i % 4));
        }
    }
    torvin::core::clearLog();
    EXPECT_TRUE(torvin::core::logEntries().empty());
}

}  // namespace spfw::test
