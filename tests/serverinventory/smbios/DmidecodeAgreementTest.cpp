// Every SMBIOS text the plug-in reports, on every real table of
// tests/data/smbios, equals what `dmidecode --from-dump` prints for that
// field of that structure; a field dmidecode does not print (the structure
// is too short for it) is a property the plug-in does not set.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "RunTorvin.h"
#include "SmbiosDumps.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;

// Checks the plug-in's SMBIOS properties against dmidecode on recorded tables, with one test for
// each dump file. The plug-in is queried once for all classes and answers in JSON; dmidecode runs
// once for each structure type. Both outputs become maps keyed by structure handle, and the class
// table below says which dmidecode field belongs to which property. Fields are then compared as
// exact text, and one that dmidecode leaves out must be unset in the plug-in too.
struct FieldMap {
    const char* dmidecodeField;
    const char* property;
};

// A class, the structure type it is made of, the property that names the
// structure's handle, and its properties that hold dmidecode's texts.
struct ClassMap {
    const char* className;
    int type;
    const char* handleProperty;
    std::vector<FieldMap> fields;
};

// A field is compared only if it has a row here, so a new property needs one to be covered. The
// same field may go to different properties: Version is VersionString for the BIOS but Version for
// a card. The handle is in Tag except for the BIOS, which has it in SMBIOSHandle. The list is
// built on the first call and shared after that.
const std::vector<ClassMap>& classMaps() {
    static const std::vector<ClassMap> maps = {
        {"Torvin_SoftwareIdentity",
         0,
         "SMBIOSHandle",
         {{"Vendor", "Manufacturer"},
          {"Version", "VersionString"},
          {"Release Date", "ReleaseDateText"},
          {"BIOS Revision", "BIOSRevision"},
          {"Firmware Revision", "EmbeddedControllerRevision"}}},
        {"Torvin_ComputerSystemPackage",
         1,
         "Tag",
         {{"Manufacturer", "Manufacturer"},
          {"Product Name", "Model"},
          {"Version", "Version"},
          {"Serial Number", "SerialNumber"},
          {"UUID", "UUID"},
          {"SKU Number", "SKU"},
          {"Family", "Family"}}},
        {"Torvin_Card",
         2,
         "Tag",
         {{"Manufacturer", "Manufacturer"},
          {"Product Name", "Model"},
          {"Version", "Version"},
          {"Serial Number", "SerialNumber"},
          {"Asset Tag", "AssetTag"},
          {"Location In Chassis", "LocationInChassis"}}},
        {"Torvin_Chassis",
         3,
         "Tag",
         {{"Manufacturer", "Manufacturer"},
          {"Type", "ChassisType"},
          {"Version", "Version"},
          {"Serial Number", "SerialNumber"},
          {"Asset Tag", "AssetTag"},
          {"SKU Number", "SKU"}}},
        {"Torvin_Chip",
         4,
         "Tag",
         {{"Socket Designation", "ElementName"},
          {"Manufacturer", "Manufacturer"},
          {"Version", "Version"},
          {"Max Speed", "MaxSpeed"},
          {"Current Speed", "CurrentSpeed"},
          {"Serial Number", "SerialNumber"},
          {"Asset Tag", "AssetTag"},
          {"Part Number", "PartNumber"}}},
        {"Torvin_PhysicalMemory",
         17,
         "Tag",
         {{"Locator", "ElementName"},
          {"Bank Locator", "BankLabel"},
          {"Size", "Size"},
          {"Type", "MemoryTypeText"},
          {"Speed", "SpeedText"},
          {"Manufacturer", "Manufacturer"},
          {"Serial Number", "SerialNumber"},
          {"Asset Tag", "AssetTag"},
          {"Part Number", "PartNumber"}}},
        {"Torvin_PowerSupplyPackage",
         39,
         "Tag",
         {{"Name", "ElementName"},
          {"Location", "Location"},
          {"Manufacturer", "Manufacturer"},
          {"Serial Number", "SerialNumber"},
          {"Asset Tag", "AssetTag"},
          {"Model Part Number", "PartNumber"},
          {"Revision", "Version"},
          {"Max Power Capacity", "MaxPowerCapacity"}}},
    };
    return maps;
}

// handle -> field -> text, of one structure type as dmidecode prints it.
using Decoded = std::map<std::string, std::map<std::string, std::string>>;

Decoded dmidecode(const fs::path& dump, int type) {
    const TorvinResult r = runProgram({SPFW_DMIDECODE, "--from-dump", dump.string(), "-t", std::to_string(type)});
    // Does not stop the run: an ASSERT cannot be used in a function that returns a value. After a
    // failure the caller compares whatever was printed.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Decoded out;
    static const std::regex kHandle("^Handle (0x[0-9A-F]{4}), DMI type ([0-9]+),.*");
    // Takes lines with exactly one leading tab, so the deeper lines of a list are passed over, as
    // is a heading with nothing after its colon. The name ends at the first colon and the value
    // may hold more: "Version: A: B" gives Version and "A: B".
    static const std::regex kField("^\t([^\t:][^:]*): (.*)$");
    std::istringstream lines(r.out);
    // Points into a map entry of out. Adding further handles does not move existing entries of a
    // std::map, so the pointer stays good.
    std::map<std::string, std::string>* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, kHandle)) {
            // The entry is made as soon as the header is seen, so a structure without any matching
            // field still counts in the comparison of sizes. A header of another type clears the
            // pointer, and the lines under it are skipped.
            current = std::stoi(m[2]) == type ? &out[m[1]] : nullptr;
        } else if (current != nullptr && std::regex_match(line, m, kField)) {
            (*current)[m[1]] = m[2];
        }
    }
    return out;
}

// handle -> property -> text of the instances of one class.
Decoded reported(const nlohmann::json& document, const ClassMap& map) {
    Decoded out;
    for (const auto& instance : document["queries"][0]["instances"]) {
        // The one query returns the instances of all requested classes together, so each call
        // picks out its own.
        if (instance["class"] != map.className) continue;
        std::map<std::string, std::string> properties;
        for (const auto& p : instance["properties"]) {
            // Strings are taken as they are, because dump() would put quotes around them; other
            // values become their JSON text, such as 42 or true.
            properties[p["name"]] = p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
        }
        // An instance without the handle property cannot be matched to a structure and is left
        // out. Two instances with the same handle fall into one entry, the later one replacing the
        // earlier.
        if (properties.count(map.handleProperty) != 0) out[properties[map.handleProperty]] = properties;
    }
    return out;
}

class DmidecodeAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(DmidecodeAgreement, EveryTextIsDmidecodes) {
    const fs::path dump = fs::path(SPFW_SMBIOS_DUMPS) / GetParam();
    std::vector<std::string> args = {"query", "--smbios-dump", dump.string(), "--format", "json",
                                     "--plugin", serverinventoryPlugin().string()};
    for (const ClassMap& map : classMaps()) args.push_back(map.className);
    const TorvinResult run = runTorvin(args);
    // Stops here, since a failed run leaves no output worth parsing.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json document = run.json();
    std::size_t compared = 0;
    for (const ClassMap& map : classMaps()) {
        const Decoded peer = dmidecode(dump, map.type);
        const Decoded ours = reported(document, map);
        // The loop below walks dmidecode's handles and cannot notice an instance that has no
        // structure behind it; the sizes can.
        EXPECT_EQ(ours.size(), peer.size()) << map.className << ": one instance per type " << map.type << " structure";
        for (const auto& [handle, fields] : peer) {
            const auto found = ours.find(handle);
            if (found == ours.end()) {
                ADD_FAILURE() << map.className << ": no instance of handle " << handle;
                continue;
            }
            for (const FieldMap& field : map.fields) {
                const auto printed = fields.find(field.dmidecodeField);
                const auto set = found->second.find(field.property);
                if (printed == fields.end()) {
                    // Both sides are iterators: equal to end() means that the property is not set.
                    // A property set to an empty text would fail here.
                    EXPECT_EQ(set, found->second.end())
                        << handle << " " << field.property << " is set, but dmidecode prints no " << field.dmidecodeField;
                    continue;
                }
                // Counts each field dmidecode prints, including those the plug-in turns out to
                // lack.
                ++compared;
                // Must come before the comparison, which would otherwise read through an end
                // iterator.
                if (set == found->second.end()) {
                    ADD_FAILURE() << handle << " " << field.property << " is not set; dmidecode prints "
                                  << field.dmidecodeField << ": " << printed->second;
                } else {
                    EXPECT_EQ(set->second, printed->second) << handle << " " << field.dmidecodeField;
                }
            }
        }
    }
    std::cout << "[ compared ] " << compared << " fields with dmidecode's\n";
    // A comparison of two empty sides would prove nothing: every table has a BIOS.
    EXPECT_GT(compared, 0u) << "no field of this table was compared";
}

// The parameter is the dump's file name. GoogleTest takes only letters, digits and underscores in
// a test name, so dumpTestName supplies one for each file.
INSTANTIATE_TEST_SUITE_P(RealTables, DmidecodeAgreement, ::testing::ValuesIn(dumpNames(SPFW_SMBIOS_DUMPS)),
                         [](const auto& info) { return dumpTestName(info.param); });

}  // namespace
}  // namespace spfw::test
