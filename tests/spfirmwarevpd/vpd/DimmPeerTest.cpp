// The DIMM builder against decode-dimms (i2c-tools) on real SPD images: each
// image is given to the plug-in as a DIMM's answer, and Vendor, PartNumber,
// RevisionLevel, SerialNumber and Location are compared with the
// "Manufacturing Information" that decode-dimms prints for the same image.
// How each field maps is written down in tests/data/spd/README.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "TempDir.h"
#include "VpdTestSupport.h"
#include "spdriver/AnswerLayouts.h"

namespace spfw::test {
namespace {

const std::string kSpdDir = std::string(SPFW_TEST_DATA_DIR) + "/spd/";

// decode-dimms prints each value from column 50 on, after a label padded to 47.
constexpr std::size_t kLabelWidth = 47;
// Counted from 0: the label fills 0 to 46, two separating characters follow, and the value starts
// at 49.
constexpr std::size_t kValueColumn = 49;

using PeerFields = std::map<std::string, std::string>;  // label -> value; a left-out line is absent

// Returns what the command printed and sets status to -1 if no pipe could be opened, otherwise to
// the wait status from pclose, which is 0 only for a normal exit with code 0.
std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    // Waits for the command to end, so it has to come after the output was read to its end.
    status = pclose(pipe);
    return output;
}

PeerFields manufacturingInformation(const std::string& output) {
    PeerFields fields;
    bool inBlock = false;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline runs to the end of the text; start then moves past the end
        // and the loop stops.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // Every section heading switches the block on or off, so equal labels in other sections
        // are not picked up.
        if (line.starts_with("---===")) {
            inBlock = line.find("Manufacturing Information") != std::string::npos;
        } else if (inBlock && line.size() > kValueColumn) {
            std::string label = line.substr(0, kLabelWidth);
            // Cuts the padding: "Manufacturer" ends at index 11, so erasing starts at 12. For a
            // label of blanks only, npos + 1 wraps to 0 and the label becomes empty.
            label.erase(label.find_last_not_of(' ') + 1);
            fields[label] = line.substr(kValueColumn);
        }
    }
    return fields;
}

// A missing file gives an empty vector; the size check in the test reports it.
std::vector<std::uint8_t> readImage(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string hexText(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

// Keeps a line that was left out apart from one that was printed, as the two are judged by
// different rules.
std::optional<std::string> field(const PeerFields& fields, const std::string& label) {
    const auto found = fields.find(label);
    if (found == fields.end()) return std::nullopt;
    return found->second;
}

// "0x2001" -> the bytes 20h, 01h as text, cut at the first zero byte like the
// plug-in's text fields.
std::string bytesOfHex(const std::string& value) {
    std::string bytes;
    // Starts behind "0x" and takes two digits at a time; a single digit left at the end is
    // ignored.
    for (std::size_t i = 2; i + 1 < value.size(); i += 2) {
        const char byte = static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
        if (byte == 0) break;
        bytes += byte;
    }
    return bytes;
}

// A line decode-dimms leaves out stands for a field of all 00h or all FFh;
// the plug-in shows the first as an empty text and the second as `allFF`.
void expectLeftOut(const std::string& ours, const std::string& allFF, const char* what) {
    EXPECT_TRUE(ours.empty() || ours == allFF) << what << ": decode-dimms prints nothing, the plug-in [" << ours << "]";
}

// decode-dimms' output for the image in hexFile (its -x format), which must
// read without error.
std::string decodeDimms(const std::string& hexFile) {
    int status = 0;
    const std::string output = run("decode-dimms -x '" + hexFile + "' 2>&1", status);
    EXPECT_EQ(status, 0) << "decode-dimms (i2c-tools) must be installed and read the image:\n" << output;
    return output;
}

// The plug-in's instance of a DIMM that answers with the image.
Delivered pluginDimm(const std::vector<std::uint8_t>& image) {
    const json node = {{"counts", {{"4.3.5.11", 1}}}, {"dot", {dot("4.3.5.11.1", kDimmData, hexText(image))}}};
    TestHost host(dotServer(json::array({node})));
    const std::vector<Delivered> delivered = host.query({"VeltroSG_Vpd"});
    EXPECT_EQ(delivered.size(), 1u) << host.logText();
    return delivered.empty() ? Delivered{} : delivered[0];
}

// Vendor, PartNumber, RevisionLevel, SerialNumber and Location of the
// plug-in's instance against decode-dimms' Manufacturing Information.
void expectAgrees(const std::string& stem, const std::vector<std::uint8_t>& image, const PeerFields& peer,
                  const Delivered& dimm) {
    ASSERT_TRUE(peer.count("Manufacturer") && peer.count("Part Number"));
    ASSERT_FALSE(dimm.properties.empty());

    // Manufacturer: decode-dimms' own words for a field without a name mean a blank Vendor.
    const std::string theirVendor = peer.at("Manufacturer");
    const std::string ourVendor = dimm.text("Vendor");
    if (theirVendor == "Undefined" || theirVendor == "Invalid" || theirVendor == "Unknown") {
        EXPECT_EQ(ourVendor, " ") << "decode-dimms: " << theirVendor;
    } else if (ourVendor != theirVendor) {
        std::size_t bank = 1;
        while (bank <= 8 && image[63 + bank] == 0x7F) ++bank;
        const int code = bank <= 8 ? image[63 + bank] & 0x7F : 0;
        const std::string notice = "JEP106 bank " + std::to_string(bank) + " code " + std::to_string(code) +
                                   ": this table \"" + ourVendor + "\", decode-dimms \"" + theirVendor + "\"";
        std::printf("[  NOTICE  ] %s: %s\n", stem.c_str(), notice.c_str());
        testing::Test::RecordProperty("jep106_name_differs", notice);
    }

    const std::string theirPart = peer.at("Part Number");
    EXPECT_EQ(dimm.text("PartNumber"), theirPart == "Undefined" ? "" : theirPart);

    const std::optional<std::string> theirRevision = field(peer, "Revision Code");
    if (theirRevision) {
        EXPECT_EQ(dimm.text("RevisionLevel"), bytesOfHex(*theirRevision)) << *theirRevision;
    } else {
        expectLeftOut(dimm.text("RevisionLevel"), "\xFF\xFF", "RevisionLevel");
    }

    const std::optional<std::string> theirSerial = field(peer, "Assembly Serial Number");
    if (theirSerial) {
        ASSERT_TRUE(theirSerial->starts_with("0x")) << *theirSerial;
        EXPECT_EQ(dimm.text("SerialNumber"), theirSerial->substr(2));
    } else {
        expectLeftOut(dimm.text("SerialNumber"), "FFFFFFFF", "SerialNumber");
    }

    const std::optional<std::string> theirLocation = field(peer, "Manufacturing Location Code");
    if (!theirLocation) {
        expectLeftOut(dimm.text("Location"), "\xFF", "Location");
    } else if (theirLocation->starts_with("0x")) {
        EXPECT_EQ(dimm.text("Location"), bytesOfHex(*theirLocation)) << *theirLocation;
    } else {
        EXPECT_EQ(dimm.text("Location"), *theirLocation);
    }
}

class DimmPeer : public testing::TestWithParam<const char*> {};

TEST_P(DimmPeer, AgreesWithDecodeDimms) {
    const std::string stem = GetParam();
    const std::vector<std::uint8_t> image = readImage(kSpdDir + stem + ".bin");
    ASSERT_EQ(image.size(), 256u) << kSpdDir << stem << ".bin";
    const std::string output = decodeDimms(kSpdDir + stem + ".hex");
    expectAgrees(stem, image, manufacturingInformation(output), pluginDimm(image));
}

// decode-dimms' -x format: "00: 80 08 ..." sixteen bytes a line.
std::string hexDump(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        char offset[24];
        std::snprintf(offset, sizeof offset, "%02zx:", at);
        text += offset;
        for (std::size_t i = at; i < std::min(at + 16, bytes.size()); ++i) {
            char pair[4];
            std::snprintf(pair, sizeof pair, " %02x", bytes[i]);
            text += pair;
        }
        text += '\n';
    }
    return text;
}

// The value decode-dimms prints for a label of its SPD EEPROM Information.
std::string eepromInformation(const std::string& output, const std::string& label) {
    const std::size_t at = output.find("\n" + label);
    if (at == std::string::npos) return {};
    const std::size_t end = output.find('\n', at + 1);
    const std::string line = output.substr(at + 1, end - at - 1);
    return line.size() > kValueColumn ? line.substr(kValueColumn) : std::string();
}

// The image the simulated SP lays out from a profile's DIMM record is one
// decode-dimms takes for a sound DDR2 module, and both read the record's
// module bytes from it alike; fields wider than theirs are cut.
TEST(DimmPeer, ALaidOutRecordIsASoundModuleBothReadAlike) {
    using torvin::spdriver::DimmSpdAnswer;
    const DimmSpdAnswer record{{0x7F, 0x98, 0, 0, 0, 0, 0, 0, 0xEE},
                               'T',
                               "KVR667D2N5/1GXXXXXX",
                               "A0X",
                               {0x12, 0xAB, 0x00, 0x7F, 0xEE}};
    const std::vector<std::uint8_t> image = torvin::spdriver::layOut(record);
    ASSERT_EQ(image.size(), torvin::spdriver::kDimmSpdSize);
    TempDir dir;
    std::vector<std::uint8_t> dumpBytes;
    const std::string dump = hexDump(image);
    dumpBytes.assign(dump.begin(), dump.end());
    const std::string output = decodeDimms(dir.write("laid-out.hex", dumpBytes).string());

    EXPECT_TRUE(eepromInformation(output, "EEPROM Checksum of bytes 0-62").starts_with("OK")) << output;
    EXPECT_EQ(eepromInformation(output, "Fundamental Memory type"), "DDR2 SDRAM") << output;
    const PeerFields peer = manufacturingInformation(output);
    EXPECT_EQ(field(peer, "Manufacturer"), "Kingston");
    EXPECT_EQ(field(peer, "Part Number"), "KVR667D2N5/1GXXXXX");
    EXPECT_EQ(field(peer, "Assembly Serial Number"), "0x12AB007F");
    const Delivered dimm = pluginDimm(image);
    EXPECT_EQ(dimm.text("RevisionLevel"), "A0");
    EXPECT_EQ(dimm.text("Location"), "T");
    expectAgrees("laid-out", image, peer, dimm);
}

INSTANTIATE_TEST_SUITE_P(RealImages, DimmPeer,
                         testing::Values("01-samsung-M470T5663QZ3-CE6", "02-micron-18HTF12872Y-40EA2",
                                         "03-unknown-no-manufacturer-data", "04-corsair-VS512MB533D2",
                                         "05-micron-8HTF12864HDY-53EE1", "06-samsung-M393T3253FZ0-CCC",
                                         "07-kingston-99U5316-028-A00LF", "08-corsair-CM2X2048-6400C5",
                                         "09-infineon-AET760UD00-370A08X", "10-kingston-2G-UDIMM", "11-adata-DQVE1B16",
                                         "12-transcend-JM667QLJ-1G"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may not contain hyphens, so these become underscores.
                             // The number at the start of each stem keeps the names distinct.
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace spfw::test
