// The decoders of outside bytes: each takes what a device or the kernel
// wrote and must refuse what does not hold together, never read past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmc/BmcDeviceId.h"
#include "linux/CpuMicrocode.h"
#include "linux/EsrtEntries.h"
#include "linux/ScsiDisks.h"
#include "linux/TpmDevices.h"

namespace {

using namespace serverinventory;
using std::string_literals::operator""s;

// Feeds hand-written bytes and texts to the decoders behind the disk, ESRT, microcode, TPM and BMC
// readers and compares the results with known answers. Each test builds its own input and shares
// nothing with the others, so their order does not matter. Input that does not hold together comes
// back as an empty optional or an empty list; readTpmCaps instead fills a record the caller passes
// and returns whether it can be used. Good inputs stand beside ones that are wrong by a single
// byte, digit or separator.
TEST(UnitSerialPage, GivesTheSerialWithinThePageLength) {
    struct Case {
        const char* name;
        std::string page;
        std::optional<std::string> serial;
    };
    // The s suffix keeps the NUL bytes; as a plain literal each page would end at its first one
    // and arrive empty. The serial starts at byte 4, after its length: 0x08 takes all of SN-12345,
    // 0x03 takes SN-, and 0x09 asks for one byte more than there is. Length zero is a valid page
    // with an empty serial, which differs from a refused page.
    const Case cases[] = {
        {"good", "\x00\x80\x00\x08SN-12345"s, "SN-12345"},
        {"blank padded, as disks pad it", "\x00\x80\x00\x0c  WD-ABC    "s, "WD-ABC"},
        {"bytes after the page length are not the serial", "\x00\x80\x00\x03SN-12345"s, "SN-"},
        {"empty serial", "\x00\x80\x00\x00"s, ""},
        {"length past the end", "\x00\x80\x00\x09SN-12345"s, std::nullopt},
        {"length far past the end", "\x00\x80\xff\xffSN"s, std::nullopt},
        {"another page", "\x00\x83\x00\x08SN-12345"s, std::nullopt},
        {"shorter than the header", "\x00\x80\x00"s, std::nullopt},
        {"nothing", ""s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linux_machine::unitSerialNumber(c.page), c.serial);
    }
}

TEST(WorldWideName, TakesNaaAndEuiNamesOnly) {
    // The line end is dropped and the digits become lower case, so two spellings of one name
    // compare equal.
    EXPECT_EQ(linux_machine::worldWideName("naa.5000C500A1B2C3D4\n"), "naa.5000c500a1b2c3d4");
    EXPECT_EQ(linux_machine::worldWideName("eui.0025388b71b0e5a1"), "eui.0025388b71b0e5a1");
    EXPECT_EQ(linux_machine::worldWideName("t10.ATA     QEMU HARDDISK   QM00001"), std::nullopt);
    // A prefix without digits is no name, and a blank among the digits refuses the whole text, not
    // just what follows it.
    EXPECT_EQ(linux_machine::worldWideName("naa."), std::nullopt);
    EXPECT_EQ(linux_machine::worldWideName("naa.50 00"), std::nullopt);
}

TEST(EsrtTexts, NumbersAndGuidsAreTakenWholeOrNotAtAll) {
    EXPECT_EQ(linux_machine::unsignedNumber("65536"), 65536u);
    EXPECT_EQ(linux_machine::unsignedNumber("0x1f"), 31u);
    EXPECT_EQ(linux_machine::unsignedNumber("4294967295"), 4294967295u);
    // 4294967296 is one more than 32 bits hold and must be refused, not wrapped to 0. 12a must not
    // pass as 12.
    for (const char* bad : {"", "4294967296", "12a", "-1", "0x", " 1"}) {
        EXPECT_EQ(linux_machine::unsignedNumber(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(linux_machine::guidText("6F1C0A3E-2B4D-4E5F-8A9B-0C1D2E3F4A5B"), "6f1c0a3e-2b4d-4e5f-8a9b-0c1d2e3f4a5b");
    // In turn: one digit short, an underscore in place of the last hyphen, a g as the last digit,
    // and an empty text.
    for (const char* bad : {"6f1c0a3e-2b4d-4e5f-8a9b-0c1d2e3f4a5", "6f1c0a3e-2b4d-4e5f-8a9b_0c1d2e3f4a5b",
                            "6f1c0a3e-2b4d-4e5f-8a9b-0c1d2e3f4a5g", ""}) {
        EXPECT_EQ(linux_machine::guidText(bad), std::nullopt) << bad;
    }
}

TEST(Cpuinfo, EachMicrocodeLineBelongsToItsBlocksProcessor) {
    const std::string cpuinfo =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmicrocode\t: 0xf0\n\n"
        "processor\t: 1\nmicrocode\t: 0xf1\n\n"
        "processor\t: x\nmicrocode\t: 0xbad\n\n"     // no number: nothing
        "microcode\t: 0xorphan\n\n"                  // no processor line: nothing
        "processor\t: 3\nmicrocode\t:\n\n"           // empty value: nothing
        "processor\t: 4\nmicrocode\t: 0x2b000603";   // no line end at the end
    const auto found = linux_machine::cpuinfoMicrocode(cpuinfo);
    // Six blocks give three entries, for processors 0, 1 and 4. A number carried over a blank line
    // would give the orphan line to an earlier processor and make a fourth.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].cpu, 0u);
    EXPECT_EQ(found[0].version, "0xf0");
    EXPECT_EQ(found[1].cpu, 1u);
    EXPECT_EQ(found[2].cpu, 4u);
    EXPECT_EQ(found[2].version, "0x2b000603");
    EXPECT_TRUE(linux_machine::cpuinfoMicrocode("processor\t: 0\nflags\t: fpu\n").empty());
}

TEST(TpmCaps, NeedsAFirmwareVersion) {
    linux_machine::TpmDevice tpm{"tpm0", "", "", ""};
    ASSERT_TRUE(linux_machine::readTpmCaps(
        "Manufacturer: 0x49465800\nTCG version: 1.2\nFirmware version: 6.40\n", tpm));
    EXPECT_EQ(tpm.manufacturer, "0x49465800");
    EXPECT_EQ(tpm.specVersion, "1.2");
    EXPECT_EQ(tpm.firmwareVersion, "6.40");
    linux_machine::TpmDevice none{"tpm1", "", "", ""};
    // A label with an empty value counts as no version, even though the manufacturer is given.
    EXPECT_FALSE(linux_machine::readTpmCaps("Manufacturer: 0x49465800\nFirmware version:\n", none));
}

TEST(BmcDeviceId, DecodesTheAnswerAndItsOptionalAuxiliaryBytes) {
    // The answer of the test BMC (ipmi_sim's mc_add 0x20 0 no-device-sdrs 0x23 9 8 0x97 0x1291 0xf02).
    const std::vector<std::uint8_t> answer = {0x00, 0x23, 0x09, 0x08, 0x02, 0x97, 0x91, 0x12, 0x00, 0x02, 0x0f};
    // Numbers of several bytes come lowest byte first: 91 12 00 is manufacturer 0x1291 and 02 0f
    // is product 0x0f02. The IPMI version has its major digit in the low half of its byte, so 0x02
    // reads 2.0 and 0x51 below reads 1.5.
    const auto id = bmc::decodeDeviceId(answer);
    ASSERT_TRUE(id);
    EXPECT_EQ(bmc::firmwareRevisionText(*id), "9.08");
    EXPECT_EQ(bmc::firmwareMinor(*id), 8);
    EXPECT_EQ(bmc::ipmiVersionText(*id), "2.0");
    EXPECT_EQ(id->manufacturerId, 0x1291u);
    EXPECT_EQ(id->productId, 0x0f02);
    // The low half of 0x23; the high half holds other bits.
    EXPECT_EQ(id->deviceRevision, 3);
    EXPECT_EQ(bmc::auxiliaryRevisionText(*id), "");

    std::vector<std::uint8_t> longer = answer;
    longer[2] = 0x81;  // an update in progress, major 1
    longer[3] = 0x1a;  // no BCD: the text keeps the digits, the number is left out
    longer[4] = 0x51;
    longer[8] = 0xf0;  // reserved bits above the 20-bit number
    // The first four of these are the auxiliary revision; the trailing 0xff must not show up in
    // its text.
    longer.insert(longer.end(), {0x01, 0x02, 0x03, 0x04, 0xff});
    const auto other = bmc::decodeDeviceId(longer);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->updateInProgress);
    EXPECT_EQ(bmc::firmwareRevisionText(*other), "1.1a");
    EXPECT_EQ(bmc::firmwareMinor(*other), std::nullopt);
    EXPECT_EQ(bmc::ipmiVersionText(*other), "1.5");
    EXPECT_EQ(other->manufacturerId, 0x1291u);
    EXPECT_EQ(bmc::auxiliaryRevisionText(*other), "01 02 03 04");

    // Eleven bytes are the least a device ID needs, so ten are refused as a whole.
    EXPECT_FALSE(bmc::decodeDeviceId(std::span(answer).first(10)));
    // Twelve to fourteen bytes: the auxiliary revision is not there whole.
    EXPECT_EQ(bmc::auxiliaryRevisionText(*bmc::decodeDeviceId(std::span(longer).first(14))), "");
}

}  // namespace
