// The USB devices and tape drives a live machine's sysfs shows, as the
// neighbour classes' instances.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeSysfs.h"
#include "TempDir.h"
#include "live/TapeDrives.h"
#include "live/UsbDevices.h"

namespace spfw::test {
namespace {

namespace fs = std::filesystem;
using torvin::core::NeighbourInstance;

TEST(SysfsDevices, UsbDevicesFromSysfs) {
    FakeSysfs sysfs;
    sysfs.usbDevice("1-1", {{"idVendor", "046d\n"},
                            {"idProduct", "c52b\n"},
                            {"manufacturer", "Logitech\n"},
                            {"product", "USB Receiver\n"},
                            {"serial", "AB&1\\2 x\n"}});
    sysfs.usbDevice("1-1:1.0", {{"bInterfaceClass", "03\n"}});
    sysfs.usbDevice("1-2", {{"idVendor", "1d6b\n"}, {"idProduct", "0002\n"}});
    sysfs.usbDevice("1-3", {{"idVendor", "zz12\n"}, {"idProduct", "0001\n"}, {"product", "not a USB ID\n"}});
    sysfs.usbDevice("1-4", {{"idVendor", "04b3\n"},
                            {"idProduct", "4010\n"},
                            {"product", "Vexa\xFF Console\n\n"},
                            {"serial", std::string(600, 'S') + "\n"}});
    const std::vector<NeighbourInstance> expected = {
        {{"DeviceID", "USB\\VID_046D&PID_C52B\\AB_1_2_x"},
         {"Description", "USB Receiver"},
         {"Manufacturer", "Logitech"}},
        {{"DeviceID", "USB\\VID_1D6B&PID_0002\\1-2"}, {"Description", "USB device 1d6b:0002"}, {"Manufacturer", ""}},
        {{"DeviceID", "USB\\VID_04B3&PID_4010\\" + std::string(512, 'S')},
         {"Description", "Vexa\xEF\xBF\xBD Console"},
         {"Manufacturer", ""}},
    };
    EXPECT_EQ(torvin::cli::usbDeviceInstances(sysfs.root()), expected);
    EXPECT_TRUE(torvin::cli::usbDeviceInstances(sysfs.root() / "nothing").empty());
}

TEST(SysfsDevices, TapeDrivesFromSysfs) {
    FakeSysfs sysfs;
    const fs::path usbTape =
        sysfs.usbDevice("2-1", {{"idVendor", "0bc2\n"}, {"idProduct", "0001\n"}, {"serial", "00000001\n"}});
    sysfs.tape("st0", usbTape / "2-1:1.0", "6:0:0:0", "ACME    \n", "TAPE9           \n", "0123\n");
    const fs::path bare = sysfs.usbDevice("2-3", {{"idVendor", "0bc2\n"}, {"idProduct", "0002\n"}});
    sysfs.tape("st2", bare / "2-3:1.0", "7:0:0:0", "A&B\\C,D\n", "T\x01 X\n", "\xFF\n");
    sysfs.tape("st1", sysfs.root() / "devices/pci0000:00/0000:00:1f.2", "3:0:0:0", "HP      \n", "Ultrium 3-SCSI  \n",
               "L63S\n");
    // The other nodes of st0 are the same drive; a link out of sysfs is none.
    sysfs.link("nst0", usbTape / "2-1:1.0/host0/target6:0:0/6:0:0:0");
    sysfs.link("st0l", usbTape / "2-1:1.0/host0/target6:0:0/6:0:0:0");
    TempDir outside;
    writeFile(outside / "vendor", "EVIL\n");
    sysfs.link("st3", outside.path());
    const std::vector<NeighbourInstance> expected = {
        {{"DeviceID", "USBSTOR\\SEQUENTIAL&VEN_ACME&PROD_TAPE9&REV_0123\\00000001"},
         {"Name", "/dev/st0"},
         {"Description", "ACME TAPE9"}},
        {{"DeviceID", "SCSI\\SEQUENTIAL&VEN_HP&PROD_Ultrium_3-SCSI&REV_L63S\\3:0:0:0"},
         {"Name", "/dev/st1"},
         {"Description", "HP Ultrium 3-SCSI"}},
        {{"DeviceID", "USBSTOR\\SEQUENTIAL&VEN_A_B_C_D&PROD_T__X&REV____\\2-3"},
         {"Name", "/dev/st2"},
         {"Description", "A&B\\C,D T\x01 X"}},
    };
    EXPECT_EQ(torvin::cli::tapeDriveInstances(sysfs.root()).instances, expected);
}

}  // namespace
}  // namespace spfw::test
