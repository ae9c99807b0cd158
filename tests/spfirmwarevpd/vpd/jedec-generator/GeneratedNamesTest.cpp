// The generator must write every name as a C++ string literal that reads back
// as the name itself, whatever quoting or list syntax the name holds.
#include <gtest/gtest.h>

#include <string>

#include "vpd/JedecManufacturerTable.h"

namespace spfw::test {
namespace {

using spfirmwarevpd::JedecManufacturerTable;

struct Entry {
    int bank;
    int code;
    const char* name;  // null: no entry
};

TEST(JedecTableGenerator, WritesNamesAsTheyStandInTheFile) {
    const Entry entries[] = {
        {1, 1, "Say \"Hi\""},  {1, 2, "Back\\slash"}, {3, 7, "A;B [C] D"},
        {7, 126, "Last code"}, {1, 3, nullptr},       {7, 125, nullptr},
    };
    for (const Entry& entry : entries) {
        const char* name = JedecManufacturerTable[entry.bank - 1][entry.code - 1];
        SCOPED_TRACE(std::to_string(entry.bank) + "/" + std::to_string(entry.code));
        if (entry.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::string(name), entry.name);
        }
    }
}

}  // namespace
}  // namespace spfw::test
