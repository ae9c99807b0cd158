#include <gtest/gtest.h>

#include "MofInstances.h"

namespace spfw::test {

namespace {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;
using spfw::test::MofInstance;
using torvin::core::MofSyntaxError;
using spfw::test::readMofInstances;
using torvin::core::Schema;

Schema schema() {
    Schema s;
    s.addMof("class T { string S; uint8 B; uint16 W; uint64 Q; boolean F; datetime D; uint32 L; uint16 A[]; };",
             "test.mof");
    return s;
}

TEST(MofInstances, ReadsEveryTypeAsTheSchemaDeclaresIt) {
    const std::string text = R"(
        // a comment
        INSTANCE Of T {
            S = "a\"b\\c\x0001F" "joined";
            B = 255; W = 0xFFFF; Q = 18446744073709551615;
            F = true; D = "20100329123456.000000+060";
        };
        instance of T { S = NULL; F = FALSE; L = 4294967295; A = {10, 0xB}; };
        instance of T { A = {}; };
    )";
    const auto read = readMofInstances(text, "t", schema());
    ASSERT_EQ(read.size(), 3u);
    const auto& p = read[0].properties;
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0], (std::pair<std::string, TCIMValue>{"S", TCIMValue(std::string("a\"b\\c\x01"
                                                                                  "Fjoined"))}));
    EXPECT_EQ(p[1].second, TCIMValue(static_cast<unsigned char>(255)));
    EXPECT_EQ(p[2].second, TCIMValue(static_cast<unsigned short>(0xFFFF)));
    EXPECT_EQ(p[3].second, TCIMValue(18446744073709551615ULL));
    EXPECT_EQ(p[4].second, TCIMValue(true));
    EXPECT_EQ(p[5].second, TCIMValue(TCIMDateTime("20100329123456.000000+060")));
    EXPECT_EQ(read[1].line, 8);
    EXPECT_TRUE(read[1].properties[0].second.IsNull());
    EXPECT_EQ(read[1].properties[1].second, TCIMValue(false));
    EXPECT_EQ(read[1].properties[2].second, TCIMValue(4294967295U));
    EXPECT_EQ(read[1].properties[3].second, TCIMValue(std::vector<std::uint16_t>{10, 11}));
    EXPECT_EQ(read[1].properties[3].second.ToString(), "{10, 11}");
    EXPECT_EQ(read[2].properties[0].second, TCIMValue(std::vector<std::uint16_t>{}));
}

TEST(MofInstances, HostileTextFailsWithSourceLineAndReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"instance of U { };", "t:1: class U is not declared"},
        {"instance of T { X = 1; };", "t:1: class T has no property X"},
        {"instance of T { B = 1; B = 2; };", "t:1: property B is given twice"},
        {"instance of T { B = 256; };", "B: 256 is beyond the range of uint8"},
        {"instance of T { W = 0x10000; };", "W: 0x10000 is beyond the range of uint16"},
        {"instance of T { Q = 18446744073709551616; };", "is beyond the range of uint64"},
        {"instance of T { B = -1; };", "B: expected an unsigned integer, found '-1'"},
        {"instance of T { B = 12ab; };", "expected an unsigned integer"},
        {"instance of T { B = \"1\"; };", "B: expected an unsigned integer"},
        {"instance of T { S = 1; };", "S: expected a string value, found '1'"},
        {"instance of T { F = yes; };", "F: expected a boolean value"},
        {"instance of T { D = \"2010\"; };", "D: \"2010\" is not a CIM datetime"},
        {"instance of T { S = \"open\n\"; };", "string literal is not closed"},
        {"instance of T { S = \"a\" };", "expected ';', found '}'"},
        {"instance of T { S = \"a\"; }", "t:1: expected ';', found ''"},
        {"instance of T {\n S = \"a\";", "t:2: expected a property name, found ''"},
        {"class T { };", "t:1: expected 'instance', found 'class'"},
        {"instance of T { L = 4294967296; };", "L: 4294967296 is beyond the range of uint32"},
        {"instance of T { A = 10; };", "A: expected a uint16[] value, found '10'"},
        {"instance of T { A = {10, 65536}; };", "A: 65536 is beyond the range of uint16[]"},
        {"instance of T { A = {10 11}; };", "expected ',', found '11'"},
        {"instance of T { A = {10, }; };", "A: expected an unsigned integer, found '}'"},
        {"instance of T { A = {10; };", "expected ',', found ';'"},
    };
    for (const Case& c : cases) {
        try {
            readMofInstances(c.text, "t", schema());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const MofSyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << "\n" << e.what();
        }
    }
}

}  // namespace

}  // namespace spfw::test
