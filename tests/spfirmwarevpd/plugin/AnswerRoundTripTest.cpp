// Every answer the simulated SP lays out from a profile's record, read back
// by the plug-in through the real host: each field of the record comes out
// as the property it names. The values differ from one another and fill
// their fields, so a field read from a neighbour's bytes, cut short or run on
// into the next one shows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestHost.h"

namespace spfw::test {
namespace {

using nlohmann::json;
using Texts = std::vector<std::pair<std::string, std::string>>;

const std::string kNoDate = "00000000000000.000000+000";

// A record field and the property it must come out as; for an answer that
// is one number, not a record, the key is empty.
struct Field {
    const char* property;
    const char* key;
};

struct RoundTrip {
    const char* title;
    std::string path;
    const char* data;  // the request data the command is asked with, "" for none
    json counts;       // count queries the node answers
    json answer;       // {"firmware": record}, {"record": record}, ...
    std::string className;
    std::vector<Field> copied;  // properties that carry a record field as it is
    Texts derived;              // properties the plug-in works out from the record
    bool dateRefused = false;   // "failed to create CIMDateTime" logged
};

void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.title; }

// The record's value under key as the instance shows it: texts as they are,
// numbers in decimal.
std::string recordText(const json& answer, const char* key) {
    const json& record = answer.begin().value();
    const json& value = record.is_object() ? record.at(key) : record;
    return value.is_string() ? value.get<std::string>() : std::to_string(value.get<int>());
}

std::string profileOf(const RoundTrip& c) {
    json entry = {{"path", c.path}, {"answer", c.answer}};
    if (*c.data != '\0') entry["data"] = c.data;
    json node = {{"dot", json::array({entry})}};
    if (!c.counts.empty()) node["counts"] = c.counts;
    // A BIOS structure for the BIOS element that the SP's record completes.
    const json bios = {{"type", 0}, {"vendor", "Veltro"}, {"version", "-[D6E150AUS-1.05]-"}};
    return json{{"format", 1},
                {"machineType", "5301"},
                {"smbios", {{"structures", json::array({bios})}}},
                {"sp", {{"kind", "dot"}, {"nodes", json::array({node})}}}}
        .dump();
}

class AnswerRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(AnswerRoundTrip, EveryFieldComesBackAsItsProperty) {
    const RoundTrip& c = GetParam();
    TestHost host(profileOf(c));
    const std::vector<Delivered> delivered = host.query({c.className});
    ASSERT_EQ(delivered.size(), 1u) << host.logText();
    const Delivered& instance = delivered[0];

    Texts expected;
    for (const Field& field : c.copied) expected.emplace_back(field.property, recordText(c.answer, field.key));
    expected.insert(expected.end(), c.derived.begin(), c.derived.end());
    ASSERT_FALSE(expected.empty());
    for (const auto& [property, text] : expected) EXPECT_EQ(instance.text(property), text) << property;
    EXPECT_EQ(host.logged(0, "failed to create CIMDateTime"), c.dateRefused);
}

const std::vector<Field> kFirmwareFields = {{"BuildNumber", "buildNumber"}, {"FileName", "fileName"},
                                            {"Checksum", "checksum"},       {"Version", "version"},
                                            {"PartNumber", "partNumber"}};
const json kFirmware = {{"firmware",
                         {{"buildNumber", "BLD1234"},
                          {"fileName", "SPFILE01.BIN"},
                          {"checksum", 171},
                          {"buildDate", "03/29/10"},
                          {"version", 7},
                          {"partNumber", "PN123456"}}}};
const json kRecord = {{"record",
                       {{"header", "DV"},
                        {"signature", "$DS"},
                        {"length", 69},
                        {"buildNumber", "BUILD0001"},
                        {"serialNumber", "SER0001"},
                        {"uniqueId", "UNIQUE00001"},
                        {"machineTypeModel", "8837AC1"},
                        {"checksum", 90},
                        {"buildDate", "01/15/10"},
                        {"fileName", "BIOSFILE.ROM"},
                        {"version", 49}}}};
const std::vector<Field> kComponentFields = {{"PartNumber", "partNumber"}, {"FRUNumber", "fruNumber"},
                                             {"SerialNumber", "serialNumber"}, {"DevicePrefix", "serialNumber"},
                                             {"Vendor", "vendor"},         {"SlotNumber", "slot"}};
const json kComponent = {{"vpd",
                          {{"partNumber", "PARTNUMBER12"},
                           {"fruNumber", "FRUNUMBER123"},
                           {"serialNumber", "SERIAL"},
                           {"vendor", "VEND"},
                           {"slot", "3"}}}};

INSTANTIATE_TEST_SUITE_P(
    FullFields, AnswerRoundTrip,
    testing::Values(
        RoundTrip{"main_firmware",
                  "4.3.5.6.1",
                  "",
                  {},
                  kFirmware,
                  "VeltroSG_SPROMFirmwareVPDMain",
                  kFirmwareFields,
                  {{"BuildDate", "20100329000000.000000+000"}}},
        RoundTrip{"boot_rom",
                  "4.3.5.6.2",
                  "",
                  {},
                  kFirmware,
                  "VeltroSG_SPROMFirmwareVPDBootROM",
                  kFirmwareFields,
                  {{"BuildDate", "20100329000000.000000+000"}}},
        RoundTrip{"hardware_level",
                  "4.3.5.7",
                  "",
                  {},
                  {{"hardwareLevel", 69}},
                  "VeltroSG_HardwareRevisionLevel",
                  {{"Hardwarelevel", ""}, {"Version", ""}},
                  {}},
        // The record's version byte is not the diagnostics' Version.
        RoundTrip{"diagnostics_record",
                  "4.3.5.1.1",
                  "",
                  {},
                  kRecord,
                  "VeltroSG_DiagnosticVPD",
                  {{"Header", "header"},
                   {"Signature", "signature"},
                   {"Length", "length"},
                   {"BuildNumber", "buildNumber"},
                   {"SerialNumber", "serialNumber"},
                   {"UniqueID", "uniqueId"},
                   {"MachineTypeModel", "machineTypeModel"},
                   {"Checksum", "checksum"},
                   {"FileName", "fileName"}},
                  {{"BuildDate", "20100115000000.000000+000"}, {"Version", ""}}},
        RoundTrip{"bios_record",
                  "4.3.5.1",
                  "",
                  {},
                  kRecord,
                  "VeltroSG_SystemBIOSElement",
                  {{"FileName", "fileName"},
                   {"UniqueID", "uniqueId"},
                   {"MachineTypeModel", "machineTypeModel"},
                   {"SerialNumber", "serialNumber"}},
                  {}},
        RoundTrip{"power_supply",
                  "4.3.5.12.1",
                  "00 00 80 00",
                  {{"4.3.5.12", 1}},
                  kComponent,
                  "VeltroSG_Vpd",
                  kComponentFields,
                  {{"Name", "Power Supply 1"}}},
        RoundTrip{"planar",
                  "4.3.5.2.1",
                  "10 00 10 00",
                  {},
                  {{"planar", {{"serialNumber", "SER123"}, {"partNumber", "PLANARPART12"}}}},
                  "VeltroSG_Vpd",
                  {{"SerialNumber", "serialNumber"}, {"PartNumber", "partNumber"}},
                  {{"Name", "Planar"}}},
        RoundTrip{"dimm",
                  "4.3.5.11.1",
                  "00 00 7F 00",
                  {{"4.3.5.11", 1}},
                  {{"dimm",
                    {{"manufacturer", "7F 98"},
                     {"location", 0x4B},
                     {"partNumber", "KVR667D2N5/1G12345"},
                     {"revision", "A0"},
                     {"serial", "12 AB 00 7F"}}}},
                  "VeltroSG_Vpd",
                  {{"PartNumber", "partNumber"}, {"RevisionLevel", "revision"}},
                  {{"Vendor", "Kingston"}, {"Location", "K"}, {"SerialNumber", "12AB007F"}}}),
    [](const auto& info) { return std::string(info.param.title); });

// Values that do not fit their fields: cut at the field's end, never running
// into the next field; a text ends at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    CutAndShort, AnswerRoundTrip,
    testing::Values(
        RoundTrip{"firmware_cut_to_its_fields",
                  "4.3.5.6.1",
                  "",
                  {},
                  {{"firmware",
                    {{"buildNumber", "BLD12345678"},
                     {"fileName", "SPFILE01.BINX"},
                     {"buildDate", "2010-03-29"},
                     {"partNumber", "PN123456789"}}}},
                  "VeltroSG_SPROMFirmwareVPDMain",
                  {},
                  {{"BuildNumber", "BLD1234"},
                   {"FileName", "SPFILE01.BIN"},
                   {"Checksum", "0"},
                   {"Version", "0"},
                   {"PartNumber", "PN123456"},
                   {"BuildDate", kNoDate}},
                  true},
        RoundTrip{"record_cut_to_its_fields",
                  "4.3.5.1.1",
                  "",
                  {},
                  {{"record",
                    {{"header", "HDR"},
                     {"signature", "SIGN"},
                     {"buildNumber", "BUILD0001X"},
                     {"serialNumber", "SER0001X"},
                     {"uniqueId", "UNIQUE00001X"},
                     {"machineTypeModel", "8837AC1X"},
                     {"buildDate", "01/15/2010"},
                     {"fileName", "BIOSFILE.ROMX"}}}},
                  "VeltroSG_DiagnosticVPD",
                  {},
                  {{"Header", "HD"},
                   {"Signature", "SIG"},
                   {"BuildNumber", "BUILD0001"},
                   {"SerialNumber", "SER0001"},
                   {"UniqueID", "UNIQUE00001"},
                   {"MachineTypeModel", "8837AC1"},
                   // "01/15/20": the year of two digits is 2020.
                   {"BuildDate", "20200115000000.000000+000"},
                   {"FileName", "BIOSFILE.ROM"}}},
        RoundTrip{"record_text_ends_at_a_zero_byte",
                  "4.3.5.1",
                  "",
                  {},
                  {{"record", {{"serialNumber", std::string("AB\0CD", 5)}, {"uniqueId", "UNIQUE00001"}}}},
                  "VeltroSG_SystemBIOSElement",
                  {},
                  {{"SerialNumber", "AB"}, {"UniqueID", "UNIQUE00001"}, {"FileName", ""}}},
        RoundTrip{"component_cut_to_its_fields",
                  "4.3.5.12.1",
                  "00 00 80 00",
                  {{"4.3.5.12", 1}},
                  {{"vpd",
                    {{"partNumber", "PARTNUMBER12X"},
                     {"fruNumber", "FRUNUMBER12X"},
                     {"serialNumber", "SERIALX"},
                     {"vendor", "VENDX"},
                     {"slot", "3X"}}}},
                  "VeltroSG_Vpd",
                  {},
                  {{"PartNumber", "PARTNUMBER12"},
                   {"FRUNumber", "FRUNUMBER12X"},
                   {"SerialNumber", "SERIAL"},
                   {"Vendor", "VEND"},
                   {"SlotNumber", "3"}}},
        RoundTrip{"planar_cut_to_its_fields",
                  "4.3.5.2.1",
                  "10 00 10 00",
                  {},
                  {{"planar", {{"serialNumber", "SER123X"}, {"partNumber", "PLANARPART1X"}}}},
                  "VeltroSG_Vpd",
                  {},
                  {{"SerialNumber", "SER123"}, {"PartNumber", "PLANARPART1X"}}},
        RoundTrip{"dimm_cut_to_its_fields",
                  "4.3.5.11.1",
                  "00 00 7F 00",
                  {{"4.3.5.11", 1}},
                  {{"dimm",
                    {{"manufacturer", "2C"},
                     {"partNumber", "KVR667D2N5/1GXXXXXX"},
                     {"revision", "A0X"},
                     {"serial", "12 AB 00 7F"}}}},
                  "VeltroSG_Vpd",
                  {},
                  {{"Vendor", "Micron Technology"},
                   {"PartNumber", "KVR667D2N5/1GXXXXX"},
                   {"RevisionLevel", "A0"},
                   {"SerialNumber", "12AB007F"},
                   {"Location", ""}}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace spfw::test
