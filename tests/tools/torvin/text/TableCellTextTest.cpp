// A table cell must read back to the bytes it shows, one way only, and keep
// a Windows device path as a person knows it.
#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "EveryShortText.h"
#include "text/EscapedText.h"

namespace spfw::test {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// How a reader takes a cell apart: `\\` is a backslash, `\xHH` the byte HH,
// any other backslash itself.
std::string readBack(const std::string& cell) {
    std::string bytes;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (cell[i] == '\\' && i + 3 < cell.size() && cell[i + 1] == 'x' && isHex(cell[i + 2]) &&
                   isHex(cell[i + 3])) {
            bytes += static_cast<char>(std::stoi(cell.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += cell[i];
        }
    }
    return bytes;
}

TEST(TableCellText, ShowsBackslashesOnlyDoubledWhereTheyWouldReadAsAnEscape) {
    struct Case {
        std::string bytes;
        std::string cell;
    };
    const Case cases[] = {
        {"USB\\VID_04B3&PID_4010\\0001", "USB\\VID_04B3&PID_4010\\0001"},
        {"\\x02 or \x02", "\\\\x02 or \\x02"},
        {"\\xZ2 \\x2", "\\xZ2 \\x2"},
        {"a\\\\b", "a\\\\\\b"},
        {"end\\", "end\\"},
        {"\\\x1B[2J", "\\\\\\x1B[2J"},
    };
    for (const Case& c : cases) EXPECT_EQ(torvin::cli::tableCellText(c.bytes), c.cell) << c.bytes;
}

// Every text of up to four bytes drawn from those that change the rule: the
// backslash, the x and hex digits after it, a control byte, a byte that is no
// UTF-8.
TEST(TableCellText, EveryShortTextReadsBackToItsBytes) {
    forEveryShortText("\\x0Fg\x02\xFF", 4, [](const std::string& bytes) {
        const std::string cell = torvin::cli::tableCellText(bytes);
        ASSERT_EQ(readBack(cell), bytes) << testing::PrintToString(bytes) << " shows as " << cell;
    });
}

}  // namespace
}  // namespace spfw::test
