#include "torvincore/RegularFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TempDir.h"

namespace {

std::string pattern(std::size_t bytes) {
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// The first read is sized by what the file held when it was opened; what is
// read must not depend on that size being true.
TEST(RegularFile, ReadsWhatTheFileHoldsWhateverItsSizeAtTheOpenSaid) {
    struct Case {
        const char* name;
        std::size_t atOpen;    // bytes the file holds when it is opened
        std::size_t appended;  // bytes added after the open
        std::uint64_t offset;
        std::size_t maxBytes;
        std::size_t expected;  // bytes read, from offset on
    };
    const Case cases[] = {
        {"unchanged small file", 100, 0, 0, 1 << 20, 100},
        {"empty file", 0, 0, 0, 1 << 20, 0},
        {"grew past several chunks after the open", 10, 200'000, 0, 1 << 20, 200'010},
        {"grew, read from an offset", 1000, 5000, 600, 1 << 20, 5400},
        {"offset past the size at the open", 10, 90, 50, 1 << 20, 50},
        {"cut at maxBytes below the size", 100'000, 0, 0, 70'000, 70'000},
        {"cut at the size exactly", 4096, 0, 0, 4096, 4096},
        {"grew, cut at maxBytes", 10, 100'000, 0, 80'000, 80'000},
    };
    spfw::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = pattern(c.atOpen + c.appended);
        const auto file = dir.writeText("file", text.substr(0, c.atOpen));
        torvin::core::RegularFile in(file);
        ASSERT_TRUE(in.isOpen()) << in.problem();
        std::ofstream(file, std::ios::app | std::ios::binary) << text.substr(c.atOpen);
        std::string bytes = "left from before";
        ASSERT_TRUE(in.read(c.offset, c.maxBytes, bytes));
        EXPECT_EQ(bytes.size(), c.expected);
        EXPECT_TRUE(bytes == text.substr(static_cast<std::size_t>(c.offset), c.expected));
    }
}

}  // namespace
