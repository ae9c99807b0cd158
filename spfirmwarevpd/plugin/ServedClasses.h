#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace spfirmwarevpd {

// A class the plug-in serves, and the entry of instanceLists that keeps the
// instances its collectors store (kNoList for a class that stores none).
struct ServedClass {
    std::string_view name;
    int list;
};
constexpr int kNoList = -1;

// Indexes of kServedClasses, in the order classNames holds the names.
enum ClassIndex : int {
    kDiagnosticVPD,
    kPostBIOSVPD,
    kSystemBIOSElement,
    kHardwareRevisionLevel,
    kVpd,
    kSPROMFirmwareVPDMain,
    kSPROMFirmwareVPDBootROM,
    kDeviceDriver,
    kSystemBIOS,
    kVexa,
};

// The classes whose instances the plug-in stores and delivers again on every
// query; SystemBIOS is accepted by queries and never has instances. The
// classes before SystemBIOS are those an SP firmware record may name.
inline constexpr std::array<ServedClass, 10> kServedClasses = {{
    {"VeltroSG_DiagnosticVPD", 0},
    {"VeltroSG_PostBIOSVPD", 1},
    {"VeltroSG_SystemBIOSElement", 2},
    {"VeltroSG_HardwareRevisionLevel", 3},
    {"VeltroSG_Vpd", 4},
    {"VeltroSG_SPROMFirmwareVPDMain", 5},
    {"VeltroSG_SPROMFirmwareVPDBootROM", 6},
    {"VeltroSG_DeviceDriver", 7},
    {"VeltroSG_SystemBIOS", kNoList},
    {"VeltroSG_Vexa", 8},
}};

// Served beside the table: its instances are collected afresh on every query
// and delivered at once, never stored.
inline constexpr const char* kUsbTapeFirmwareClass = "VeltroSG_USBTapeFirmwareElement";

constexpr std::size_t kClassNameCount = kServedClasses.size();

// The entry of instanceLists that keeps the class's instances.
constexpr int listOf(ClassIndex served) { return kServedClasses[served].list; }

constexpr std::size_t countLists() {
    std::size_t lists = 0;
    for (const ServedClass& served : kServedClasses) lists += served.list != kNoList ? 1 : 0;
    return lists;
}
constexpr std::size_t kInstanceListCount = countLists();

// How many leading entries of classNames an SP firmware record may name.
constexpr int kSpRecordClassCount = kSystemBIOS;

// Each list belongs to one class, the lists in the order of their classes.
constexpr bool listsInClassOrder() {
    int next = 0;
    for (const ServedClass& served : kServedClasses) {
        if (served.list == kNoList) continue;
        if (served.list != next++) return false;
    }
    return true;
}
static_assert(listsInClassOrder());

}  // namespace spfirmwarevpd
