#include "output/LeadingColumns.h"

#include <algorithm>
#include <array>
#include <utility>

namespace torvin::cli {

namespace {

using namespace std::string_view_literals;

constexpr std::array kDefault = {"Name"sv, "Version"sv, "BuildNumber"sv, "Manufacturer"sv, "ReleaseDate"sv, "SourceNode"sv};
constexpr std::array kFirmware = {"ElementName"sv, "VersionString"sv, "Manufacturer"sv, "ReleaseDate"sv};
constexpr std::array kSystem = {"Tag"sv, "Manufacturer"sv, "Model"sv, "SerialNumber"sv};
constexpr std::array kChassis = {"Tag"sv, "Manufacturer"sv, "ChassisType"sv, "SerialNumber"sv, "AssetTag"sv};
constexpr std::array kProcessor = {"ElementName"sv, "Manufacturer"sv, "Version"sv, "SerialNumber"sv, "PartNumber"sv};
constexpr std::array kMemory = {"ElementName"sv, "Size"sv, "Manufacturer"sv, "PartNumber"sv, "SerialNumber"sv};
constexpr std::array kPowerSupply = {"ElementName"sv, "Manufacturer"sv, "PartNumber"sv, "SerialNumber"sv};

const std::pair<std::string_view, std::span<const std::string_view>> kByClass[] = {
    {"Torvin_SoftwareIdentity", kFirmware}, {"Torvin_ComputerSystemPackage", kSystem},
    {"Torvin_Card", kSystem},               {"Torvin_Chassis", kChassis},
    {"Torvin_Chip", kProcessor},            {"Torvin_PhysicalMemory", kMemory},
    {"Torvin_PowerSupplyPackage", kPowerSupply},
};

}  // namespace

std::span<const std::string_view> leadingColumnsOf(std::string_view className) {
    const auto found =
        std::find_if(std::begin(kByClass), std::end(kByClass), [&](const auto& entry) { return entry.first == className; });
    return found == std::end(kByClass) ? std::span<const std::string_view>(kDefault) : found->second;
}

}  // namespace torvin::cli
