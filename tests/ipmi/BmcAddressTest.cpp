/*
 * Checks how a BMC address text is split into host and port, and which texts are refused with
 * BmcConfigError. One parameterised test runs over a table of cases. A case either gives the host
 * and port to expect or, with no expected address, demands the exception.
 */
#include <gtest/gtest.h>

#include <optional>

#include "spdriver/BmcConnection.h"

namespace spfw::test {

using torvin::spdriver::BmcAddress;
using torvin::spdriver::BmcConfigError;
using torvin::spdriver::parseBmcAddress;

namespace {

struct AddressCase {
    const char* text;
    std::optional<BmcAddress> expected;  // empty: refused
};

class BmcAddressText : public testing::TestWithParam<AddressCase> {};

// A refused case returns early, as there is no address to compare. Each check prints the text,
// which tells the rows apart, since the suite gives its cases no names.
TEST_P(BmcAddressText, IsReadOrRefused) {
    const AddressCase& c = GetParam();
    if (!c.expected) {
        EXPECT_THROW(parseBmcAddress(c.text), BmcConfigError) << c.text;
        return;
    }
    const BmcAddress got = parseBmcAddress(c.text);
    EXPECT_EQ(got.host, c.expected->host) << c.text;
    EXPECT_EQ(got.port, c.expected->port) << c.text;
}

// Without a port the result is 623. Brackets set an IPv6 host apart from its port: [::1]:9623
// gives ::1 and 9623, while the bare fe80::1 is all host. Port 65535 is accepted; 0, 65536, a
// sign, a trailing letter and 0000623 are not.
INSTANTIATE_TEST_SUITE_P(Cases, BmcAddressText,
                         testing::Values(AddressCase{"bmc.example.net", BmcAddress{"bmc.example.net", 623}},
                                         AddressCase{"10.0.0.5:6230", BmcAddress{"10.0.0.5", 6230}},
                                         AddressCase{"127.0.0.1:65535", BmcAddress{"127.0.0.1", 65535}},
                                         AddressCase{"[::1]:9623", BmcAddress{"::1", 9623}},
                                         AddressCase{"[fe80::1]", BmcAddress{"fe80::1", 623}},
                                         AddressCase{"fe80::1", BmcAddress{"fe80::1", 623}},
                                         AddressCase{"", std::nullopt}, AddressCase{":623", std::nullopt},
                                         AddressCase{"bmc:", std::nullopt}, AddressCase{"bmc:0", std::nullopt},
                                         AddressCase{"bmc:65536", std::nullopt}, AddressCase{"bmc:+623", std::nullopt},
                                         AddressCase{"bmc:623x", std::nullopt},
                                         AddressCase{"bmc:0000623", std::nullopt}, AddressCase{"[::1", std::nullopt},
                                         AddressCase{"[::1]623", std::nullopt}, AddressCase{"[bmc]:623", std::nullopt},
                                         AddressCase{"[]:623", std::nullopt}, AddressCase{"bmc one", std::nullopt},
                                         AddressCase{"bmc\t:623", std::nullopt}, AddressCase{"bmc/24", std::nullopt}));

}  // namespace

}  // namespace spfw::test
