/*
 * Runs `torvin query` with BMC options it must refuse and checks each refusal from outside: exit
 * code 2, the telling words on stderr, nothing on stdout and no trace of the password. The table
 * at the end holds the cases; one test body serves them all. It lays the case's password file
 * beside the temporary profile, puts that path where the arguments say "@FILE", and sets or clears
 * the password variable before the run. The variable is cleared again afterwards, since it belongs
 * to the test process and would reach later cases.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunTorvin.h"

namespace spfw::test {

namespace {

namespace fs = std::filesystem;

const char* const kProfile = R"({"format": 1, "sp": {"kind": "none"}})";
// Thirteen bytes, so within the 20-byte limit by itself; the case that adds nine more makes 22 and
// must be refused.
const std::string kSecret = "Kx9-Tessal-71";

struct PasswordFileSetup {
    std::string content;
    // Owner only by default, so a case that sets just the content is not refused for its
    // permissions.
    mode_t mode = 0600;
    // When true, content and mode are not applied: the test only creates a directory at the path.
    bool directory = false;
};

struct UsageCase {
    const char* name;
    std::vector<std::string> bmcArgs;  // "@FILE" stands for the password file
    // Without a value no file is made, yet "@FILE" still becomes its path; the missing-file case
    // rests on this.
    std::optional<PasswordFileSetup> file;
    // Also true for the cases with a bad file, which must be refused even though the environment
    // could supply a password.
    bool passwordInEnvironment;
    std::string stderrPart;
};

class BmcUsage : public testing::TestWithParam<UsageCase> {};

// Every one of these is refused before a plug-in is loaded or a packet sent.
TEST_P(BmcUsage, IsABadUsage) {
    const UsageCase& c = GetParam();
    const spfw::test::TempProfile profile(kProfile);
    const std::string file = profile.dir() + "/password";
    if (c.file && c.file->directory) {
        fs::create_directory(file);
    } else if (c.file) {
        // The temporary stream closes at the end of the statement, so the content is written
        // before torvin runs. Binary mode keeps the bytes as given.
        std::ofstream(file, std::ios::binary) << c.file->content;
        // The umask limits the mode a new file gets; chmod sets the exact bits, such as 0602.
        chmod(file.c_str(), c.file->mode);
    }
    std::vector<std::string> args = {"query", "--profile", profile.path()};
    for (const std::string& arg : c.bmcArgs) args.push_back(arg == "@FILE" ? file : arg);
    if (c.passwordInEnvironment) {
        setenv("TORVIN_BMC_PASSWORD", kSecret.c_str(), 1);
    } else {
        unsetenv("TORVIN_BMC_PASSWORD");
    }
    const auto r = spfw::test::runTorvin(args);
    unsetenv("TORVIN_BMC_PASSWORD");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.stderrPart), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Searching for the first eight bytes also catches a message that quotes a shortened password.
    EXPECT_EQ(r.err.find(kSecret.substr(0, 8)), std::string::npos) << r.err;
}

const std::vector<std::string> kGoodBmc = {"--bmc", "127.0.0.1:9", "--bmc-user", "admin"};

// `a` is a copy, so kGoodBmc stays as it is for the other cases.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmcUsage,
    testing::Values(
        UsageCase{"PortOutOfRange", {"--bmc", "127.0.0.1:70000", "--bmc-user", "admin"}, {}, true, "port"},
        UsageCase{"EmptyAddress", {"--bmc", "", "--bmc-user", "admin"}, {}, true, "no host"},
        UsageCase{"UnclosedBracket", {"--bmc", "[::1:623", "--bmc-user", "admin"}, {}, true, "]"},
        UsageCase{"NoUser", {"--bmc", "127.0.0.1"}, {}, true, "--bmc-user"},
        UsageCase{"UserWithoutBmc", {"--bmc-user", "admin"}, {}, true, "--bmc"},
        UsageCase{
            "PasswordFileWithoutBmc", {"--bmc-password-file", "@FILE"}, PasswordFileSetup{kSecret}, false, "--bmc"},
        UsageCase{"UserNameTooLong", {"--bmc", "127.0.0.1", "--bmc-user", "a-seventeen-bytes"}, {}, true, "16 bytes"},
        UsageCase{"NoPasswordAnywhere", kGoodBmc, {}, false, "TORVIN_BMC_PASSWORD is not set"},
        UsageCase{"PasswordFileMissing", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}), {}, true, "No such file"},
        UsageCase{"PasswordFileOthersMayRead", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{kSecret + "\n", 0644}, true, "others may read or write it"},
        UsageCase{"PasswordFileOthersMayWrite", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{kSecret + "\n", 0602}, true, "others may read or write it"},
        UsageCase{"PasswordFileIsADirectory", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{"", 0700, true}, true, "not a regular file"},
        UsageCase{"PasswordLongerThanIpmiAllows", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{kSecret + "-and-more\n"}, true, "longer than 20 bytes"},
        UsageCase{"FirstLineWithoutEndFarTooLong", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{kSecret + std::string(400, 'x')}, true, "longer than 20 bytes"},
        UsageCase{"PasswordWithANulByte", plus(kGoodBmc, {"--bmc-password-file", "@FILE"}),
                  PasswordFileSetup{std::string("Kx9-\0Tessal\n", 12)}, true, "NUL"},
        // Suite 0 has no authentication, integrity or encryption; 1 and 2 no encryption.
        UsageCase{"CipherSuiteWithoutAuthentication",
                  plus(kGoodBmc, {"--bmc-cipher-suite", "0"}),
                  {},
                  true,
                  "--bmc-cipher-suite"},
        UsageCase{
            "CipherSuiteWithoutEncryption", plus(kGoodBmc, {"--bmc-cipher-suite", "2"}), {}, true, "--bmc-cipher-suite"},
        UsageCase{
            "CipherSuiteNotANumber", plus(kGoodBmc, {"--bmc-cipher-suite", "sha256"}), {}, true, "--bmc-cipher-suite"},
        UsageCase{"CipherSuiteWithoutBmc", {"--bmc-cipher-suite", "17"}, {}, true, "--bmc"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace spfw::test
