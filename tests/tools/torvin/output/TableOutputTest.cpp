#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "output/TableOutput.h"
#include "text/Utf8Text.h"

namespace spfw::test {
namespace {

using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;
using torvin::cli::DeliveredInstance;
using torvin::cli::QueryAnswer;
using torvin::cli::TableStyle;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string table(const std::vector<QueryAnswer>& runs, TableStyle style = {}) {
    std::ostringstream out;
    torvin::cli::writeTable(out, runs, style);
    return out.str();
}

// A diagnostics record per node, as wide as the class gets: the node's own
// values differ, the record layout is the same for both.
DeliveredInstance diagnostics(unsigned char node, const std::string& serial) {
    DeliveredInstance d{"VeltroSG_DiagnosticVPD", {}};
    const std::string n = std::to_string(node);
    d.properties = {{"Name", "Node " + n + " : Diagnostics"},
                    {"SourceNode", TCIMValue(node)},
                    {"BuildNumber", "DIAG77A"},
                    {"Version", "1.0" + n},
                    {"SoftwareElementID", "1"},
                    {"SoftwareElementState", TCIMValue(static_cast<unsigned short>(3))},
                    {"TargetOperatingSystem", TCIMValue(static_cast<unsigned short>(66))},
                    {"Header", "DV"},
                    {"Signature", "$DS"},
                    {"Length", "69"},
                    {"SerialNumber", serial},
                    {"UniqueID", "UID0000000" + n},
                    {"MachineTypeModel", "5301AC" + n},
                    {"FileName", "DIAG" + n + ".BIN"},
                    {"BuildDate", TCIMValue(TCIMDateTime("2020011514300" + n + ".000000+000"))},
                    {"Checksum", std::to_string(80 + node)}};
    return d;
}

TEST(TableFormat, AWideClassStaysWithinTheWidthAndShowsEveryValue) {
    QueryAnswer run;
    run.classes = {"VeltroSG_DiagnosticVPD"};
    run.instances = {diagnostics(1, "SN-0001-0001-0001"), diagnostics(2, "SN-0002-0002-0002")};
    std::map<std::size_t, std::size_t> blocks;
    for (std::size_t width : {100u, 60u}) {
        SCOPED_TRACE(width);
        const std::string text = table({run}, TableStyle{false, width, 40});
        const auto lines = linesOf(text);
        for (const std::string& line : lines) EXPECT_LE(torvin::cli::characterCount(line), width) << line;
        EXPECT_EQ(lines[0], "VeltroSG_DiagnosticVPD (2 instances)");
        EXPECT_EQ(lines[1].rfind("  Name ", 0), 0u) << lines[1];
        // The leading columns first, in the order a reader looks for them.
        EXPECT_LT(lines[1].find("Version"), lines[1].find("BuildNumber"));
        EXPECT_LT(lines[1].find("BuildNumber"), lines[1].find("SourceNode"));
        for (const auto& instance : run.instances) {
            for (const auto& [name, value] : instance.properties) {
                EXPECT_NE(text.find(name), std::string::npos) << name;
                const std::string shown =
                    value.GetType() == NVeltroTorvin20::ECIMType::DateTime ? "2020-01-15 14:30:0" : value.ToString();
                EXPECT_NE(text.find(shown), std::string::npos) << name << "\n" << text;
            }
        }
        // What both records share is said once.
        const auto shared = text.find("  In every instance:\n");
        ASSERT_NE(shared, std::string::npos) << text;
        const auto signature = text.find("\n    Signature ", shared);
        ASSERT_NE(signature, std::string::npos) << text;
        EXPECT_EQ(text.find("$DS"), text.find("$DS\n", signature)) << "shown once, on its own line:\n" << text;
        EXPECT_EQ(text.find("$DS"), text.rfind("$DS"));
        // Every block of columns names its rows.
        for (const std::string& line : lines) blocks[width] += line.rfind("  Name ", 0) == 0;
    }
    EXPECT_GT(blocks[60], blocks[100]);
}

TEST(TableFormat, LongTextsAreCutVisiblyAndMissingValuesShown) {
    const std::string longVendor(70, 'V');
    QueryAnswer run;
    run.classes = {"VeltroSG_Vpd", "VeltroSG_PostBIOSVPD"};
    run.instances = {{"VeltroSG_Vpd", {{"Name", "DIMM 1"}, {"Vendor", longVendor}, {"SlotNumber", ""}}},
                     {"VeltroSG_Vpd", {{"Name", "Planar\nline two"}, {"Vendor", "Acme"}}},
                     {"VeltroSG_Vpd", {{"Name", "Card"}, {"Vendor", "\\x02 or \x02"}}}};
    const std::string text = table({run});
    EXPECT_NE(text.find(std::string(37, 'V') + "..."), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(38, 'V')), std::string::npos) << text;
    EXPECT_NE(text.find("Planar\\x0Aline two"), std::string::npos) << "a control character broke the row:\n" << text;
    // The literal text and the byte it spells must not look alike.
    EXPECT_NE(text.find("\\\\x02 or \\x02"), std::string::npos) << text;
    const auto lines = linesOf(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(lines[3].size() - 1), "-") << "the planar has no SlotNumber:\n" << text;
    EXPECT_NE(text.find("No instances of:\n  VeltroSG_PostBIOSVPD\n"), std::string::npos) << text;
}

// The first column tells the rows apart: it is cut only where the width
// leaves it no room, after the other columns have given way.
TEST(TableFormat, TheFirstColumnIsWholeWhereTheWidthAllows) {
    const std::string name = "Node 1 : Veltro Marrow Adapter II Main VPD of the second chassis";
    QueryAnswer run;
    run.instances = {
        {"VeltroSG_SPROMFirmwareVPDMain", {{"Name", name}, {"Version", "4"}, {"BuildNumber", "MRW1A5M"}}},
        {"VeltroSG_SPROMFirmwareVPDMain", {{"Name", "Node 2"}, {"Version", "5"}, {"BuildNumber", "MRW1A5N"}}}};
    const std::string wide = table({run}, TableStyle{false, 100, 40});
    EXPECT_NE(wide.find("  " + name + "  4"), std::string::npos) << wide;
    const std::string narrow = table({run}, TableStyle{false, 60, 40});
    EXPECT_EQ(narrow.find(name), std::string::npos) << narrow;
    for (const std::string& line : linesOf(narrow)) EXPECT_LE(torvin::cli::characterCount(line), 60u) << line;
    EXPECT_NE(narrow.find("  Node 1 : Veltro Marrow Adapter II Ma...  4"), std::string::npos) << narrow;
}

// Each class leads with what an engineer reads first, in that order and on
// each instance's own line, whatever order the plug-in delivered its
// properties in: firmware by name and version, a part by what names it, its
// maker and its part and serial numbers. Classes without their own leads keep
// Name, Version, BuildNumber, ...
TEST(TableFormat, EachClassLeadsWithWhatNamesItsInstances) {
    using Properties = std::vector<std::pair<std::string, TCIMValue>>;
    struct Case {
        std::string className;
        Properties first, second;
        std::vector<std::string> leads;
    };
    const std::vector<Case> cases = {
        {"Torvin_PhysicalMemory",
         {{"Tag", "0x1100"}, {"CreationClassName", "Torvin_PhysicalMemory"}, {"ElementName", "DIMM 0"},
          {"BankLabel", "P0 CHANNEL A"}, {"Size", "16 GB"}, {"Manufacturer", "Samsung"}, {"SerialNumber", "7638D307"},
          {"PartNumber", "M393A2K40DB3-CWE"}},
         {{"Tag", "0x1101"}, {"CreationClassName", "Torvin_PhysicalMemory"}, {"ElementName", "DIMM 1"},
          {"BankLabel", "P0 CHANNEL B"}, {"Size", "No Module Installed"}},
         {"ElementName", "Size", "Manufacturer", "PartNumber", "SerialNumber"}},
        {"Torvin_SoftwareIdentity",
         {{"InstanceID", "bmc"}, {"Manufacturer", "Veltro"}, {"VersionString", "9.08"}, {"ElementName", "BMC firmware"},
          {"MajorVersion", TCIMValue(static_cast<unsigned short>(9))}},
         {{"InstanceID", "nvme:NVME0042"}, {"Manufacturer", "QEMU"}, {"VersionString", "8.2.0"},
          {"ElementName", "QEMU NVMe Ctrl firmware"}, {"MajorVersion", TCIMValue(static_cast<unsigned short>(8))}},
         {"ElementName", "VersionString", "Manufacturer"}},
        {"Torvin_Card",
         {{"Tag", "0x0200"}, {"CreationClassName", "Torvin_Card"}, {"Version", "A1"}, {"SerialNumber", "Y010UF98A01"},
          {"Model", "00D4321"}, {"Manufacturer", "Veltro"}},
         {{"Tag", "0x0201"}, {"CreationClassName", "Torvin_Card"}, {"Version", "A2"}, {"SerialNumber", "Y010UF98A02"},
          {"Model", "00D4322"}, {"Manufacturer", "Acme"}},
         {"Tag", "Manufacturer", "Model", "SerialNumber", "Version"}},
        {"VeltroSG_IPMIFRU",
         {{"SerialNumber", "KQ7X2L9"}, {"Manufacturer", "Veltro"}, {"Name", "Builtin FRU Device"}},
         {{"SerialNumber", "K1A0B3"}, {"Manufacturer", "Acme"}, {"Name", "PSU1"}},
         {"Name", "Manufacturer", "SerialNumber"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        QueryAnswer run;
        run.instances = {{c.className, c.first}, {c.className, c.second}};
        const std::string text = table({run}, TableStyle{false, 120, 40});
        const auto lines = linesOf(text);
        ASSERT_GE(lines.size(), 4u) << text;
        std::istringstream heading(lines[1]);
        std::vector<std::string> columns;
        for (std::string word; heading >> word;) columns.push_back(word);
        columns.resize(std::min(columns.size(), c.leads.size()));
        EXPECT_EQ(columns, c.leads) << text;
        // The first instance's leading values, in that order, on its line.
        std::size_t at = 0;
        for (const std::string& lead : c.leads) {
            const auto value = std::find_if(c.first.begin(), c.first.end(), [&](const auto& p) { return p.first == lead; });
            ASSERT_NE(value, c.first.end());
            at = lines[2].find(value->second.GetString(), at);
            EXPECT_NE(at, std::string::npos) << lead << " out of order in: " << lines[2];
        }
    }
}

TEST(TableFormat, DecorationOnlyOnATerminal) {
    QueryAnswer run;
    run.instances = {{"VeltroSG_Vexa", {{"Version", "1.2.3A"}}}};
    EXPECT_EQ(table({run}, TableStyle{false}).find('\033'), std::string::npos);
    EXPECT_NE(table({run}, TableStyle{true}).find("\033[1mVeltroSG_Vexa\033[0m"), std::string::npos);
}

}  // namespace
}  // namespace spfw::test

namespace spfw::test {
namespace {

// A run keeps its cells until it ends: texts of up to 8 bytes in the cell,
// longer ones in blocks of 64 KiB, the longest in one of their own. Enough
// rows to fill several blocks, each row's own texts on its own line.
TEST(TableFormat, EveryRowKeepsItsTextsHoweverManyRowsARunHolds) {
    QueryAnswer run;
    run.classes = {"VeltroSG_Vpd"};
    constexpr int kRows = 12000;
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        run.instances.push_back(DeliveredInstance{
            "VeltroSG_Vpd",
            {{"Name", TCIMValue("Node 1: DIMM " + n)},
             {"SerialNumber", TCIMValue(n)},
             {"PartNumber", TCIMValue(i == kRows / 2 ? std::string(20000, 'P') + n : "PN-" + n + "-long")}}});
    }
    const std::vector<std::string> lines = linesOf(table({run}));
    ASSERT_EQ(lines.size(), 1u + 1u + kRows + 1u);  // the class, the headings, the rows, a blank line
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        std::istringstream row(lines[2 + static_cast<std::size_t>(i)]);
        std::vector<std::string> words;
        for (std::string word; row >> word;) words.push_back(word);
        const std::string part = i == kRows / 2 ? std::string(40 - 3, 'P') + "..." : "PN-" + n + "-long";
        ASSERT_EQ(words, (std::vector<std::string>{"Node", "1:", "DIMM", n, n, part})) << "row " << i;
    }
}

}  // namespace
}  // namespace spfw::test
