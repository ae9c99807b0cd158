// The DIMM builder against decode-dimms (i2c-tools) on real SPD images: each
// image is given to the plug-in as a DIMM's answer, and Vendor, PartNumber,
// RevisionLevel, SerialNumber and Location are compared with the
// "Manufacturing Information" that decode-dimms prints for the same image.
// How each field maps is written down in tests/data/spd/README.md.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "VpdTestSupport.h"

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

class DimmPeer : public testing::TestWithParam<const char*> {};

TEST_P(DimmPeer, AgreesWithDecodeDimms) {
    const std::string stem = GetParam();
    const std::vector<std::uint8_t> image = readImage(kSpdDir + stem + ".bin");
    // The size also makes the indexing of bytes 64 to 71 in the vendor check valid.
    ASSERT_EQ(image.size(), 256u) << kSpdDir << stem << ".bin";

    int status = 0;
    // The redirection puts the tool's error messages into the output, so that a failure below can
    // show them.
    const std::string output = run("decode-dimms -x '" + kSpdDir + stem + ".hex' 2>&1", status);
    ASSERT_EQ(status, 0) << "decode-dimms (i2c-tools) must be installed and read the image:\n" << output;
    const PeerFields peer = manufacturingInformation(output);
    // Both labels are read with at() further down, which would throw if one were absent.
    ASSERT_TRUE(peer.count("Manufacturer") && peer.count("Part Number")) << output;

    const json node = {{"counts", {{"4.3.5.11", 1}}}, {"dot", {dot("4.3.5.11.1", kDimmData, hexText(image))}}};
    TestHost host(dotServer(json::array({node})));
    const std::vector<Delivered> delivered = host.query({"VeltroSG_Vpd"});
    ASSERT_EQ(delivered.size(), 1u) << host.logText();
    const Delivered& dimm = delivered[0];

    // Manufacturer: decode-dimms' own words for a field without a name mean a blank Vendor.
    const std::string theirVendor = peer.at("Manufacturer");
    const std::string ourVendor = dimm.text("Vendor");
    if (theirVendor == "Undefined" || theirVendor == "Invalid" || theirVendor == "Unknown") {
        EXPECT_EQ(ourVendor, " ") << "decode-dimms: " << theirVendor;
    } else if (ourVendor != theirVendor) {
        // In bytes 64 to 71 each leading 7Fh moves on by one JEP106 bank, and the next byte is the
        // code with a parity bit on top. For 7F 98 this gives bank 2 and code 18h, printed as 24.
        // If all eight are 7Fh, the code is given as 0.
        std::size_t bank = 1;
        while (bank <= 8 && image[63 + bank] == 0x7F) ++bank;
        const int code = bank <= 8 ? image[63 + bank] & 0x7F : 0;
        const std::string notice = "JEP106 bank " + std::to_string(bank) + " code " + std::to_string(code) +
                                   ": this table \"" + ourVendor + "\", decode-dimms \"" + theirVendor + "\"";
        std::printf("[  NOTICE  ] %s: %s\n", stem.c_str(), notice.c_str());
        // Puts the difference into the test report without failing the test.
        RecordProperty("jep106_name_differs", notice);
    }

    const std::string theirPart = peer.at("Part Number");
    EXPECT_EQ(dimm.text("PartNumber"), theirPart == "Undefined" ? "" : theirPart);

    const std::optional<std::string> theirRevision = field(peer, "Revision Code");
    if (theirRevision) {
        // The tool prints the revision in hex while the plug-in shows it as characters: 0x3351 has
        // to match "3Q".
        EXPECT_EQ(dimm.text("RevisionLevel"), bytesOfHex(*theirRevision)) << *theirRevision;
    } else {
        expectLeftOut(dimm.text("RevisionLevel"), "\xFF\xFF", "RevisionLevel");
    }

    const std::optional<std::string> theirSerial = field(peer, "Assembly Serial Number");
    if (theirSerial) {
        ASSERT_TRUE(theirSerial->starts_with("0x")) << *theirSerial;
        // Here both sides show hex digits, so only the "0x" is removed and nothing is turned into
        // characters.
        EXPECT_EQ(dimm.text("SerialNumber"), theirSerial->substr(2));
    } else {
        expectLeftOut(dimm.text("SerialNumber"), "FFFFFFFF", "SerialNumber");
    }

    const std::optional<std::string> theirLocation = field(peer, "Manufacturing Location Code");
    // The location comes in three forms: no line, a hex value to be turned into a character, or
    // text that is compared as it stands.
    if (!theirLocation) {
        expectLeftOut(dimm.text("Location"), "\xFF", "Location");
    } else if (theirLocation->starts_with("0x")) {
        EXPECT_EQ(dimm.text("Location"), bytesOfHex(*theirLocation)) << *theirLocation;
    } else {
        EXPECT_EQ(dimm.text("Location"), *theirLocation);
    }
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
