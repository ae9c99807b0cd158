/*
 * Flattens a firmware record into named property rows: the common properties in a fixed order,
 * then the source's own details. An absent optional field produces no row.
 */
#include "firmware/SoftwareIdentityRows.h"

#include <array>

#include "firmware/VersionNumbers.h"

namespace serverinventory {

namespace {

// Only an absent value is skipped; a present but empty text still gets its row.
void addText(InstanceRows& rows, const char* name, const std::optional<std::string>& text) {
    if (text) rows.push_back({name, TCIMValue(*text)});
}

}  // namespace

InstanceRows softwareIdentityRows(const FirmwareIdentity& firmware) {
    static constexpr std::array<const char*, 4> kNumberNames = {"MajorVersion", "MinorVersion", "RevisionNumber",
                                                                "BuildNumber"};
    InstanceRows rows;
    // The common properties make at most 14 rows, so 16 leaves room and the vector does not
    // regrow.
    rows.reserve(16 + firmware.details.size());
    rows.push_back({"InstanceID", TCIMValue(firmware.instanceId)});
    rows.push_back({"ElementName", TCIMValue(firmware.elementName)});
    addText(rows, "VersionString", firmware.versionString);
    if (firmware.versionString) {
        const std::vector<std::uint16_t> numbers = versionNumbers(*firmware.versionString);
        // versionNumbers returns at most four numbers, which keeps i inside kNumberNames. "9.08"
        // gives MajorVersion 9 and MinorVersion 8; a version such as "A05" gives no numbers and
        // keeps only its text.
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            rows.push_back({kNumberNames[i], TCIMValue(static_cast<unsigned short>(numbers[i]))});
        }
    }
    addText(rows, "Manufacturer", firmware.manufacturer);
    rows.push_back({"Classifications", TCIMValue(firmware.classifications)});
    rows.push_back({"IsEntity", TCIMValue(true)});
    if (firmware.releaseDate) rows.push_back({"ReleaseDate", TCIMValue(*firmware.releaseDate)});
    addText(rows, "DeviceName", firmware.deviceName);
    addText(rows, "DeviceBusAddress", firmware.deviceBusAddress);
    addText(rows, "DeviceSerialNumber", firmware.deviceSerialNumber);
    rows.insert(rows.end(), firmware.details.begin(), firmware.details.end());
    return rows;
}

}  // namespace serverinventory
