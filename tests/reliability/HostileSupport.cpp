/*
 * Builds what the hostile-input tests run torvin on: a copy of its install tree, SMBIOS dump bytes
 * made in memory, and a small sysfs tree on disk. A test about unreadable folders starts the
 * PrivateInstall copy through runUnprivileged, because root would read a closed folder anyway.
 * dump64 puts any table it is given, such as one from minimalStructures, behind an entry point
 * whose size and checksum match it.
 */
#include "HostileSupport.h"

#include <unistd.h>

#include <fstream>

namespace spfw::test {

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

PrivateInstall::PrivateInstall() {
    const fs::path build = fs::path(SPFW_TORVIN).parent_path().parent_path();
    fs::create_directories(dir_ / "bin");
    fs::copy_file(SPFW_TORVIN, torvin());
    fs::create_directories(dir_ / "lib");
    for (const auto& entry : fs::directory_iterator(build / "lib")) {
        // Takes only the libraries directly in lib; the plug-in tree below lib/torvin is copied
        // whole by the next step.
        if (entry.path().extension() == ".so") fs::copy_file(entry.path(), dir_ / "lib" / entry.path().filename());
    }
    fs::copy(build / "lib" / "torvin", dir_ / "lib" / "torvin", fs::copy_options::recursive);
    fs::copy(build / "share", dir_ / "share", fs::copy_options::recursive);
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
}

TorvinResult runUnprivileged(std::vector<std::string> argv) {
    if (geteuid() == 0) {
        // The closing -- keeps setpriv from reading the options in argv as its own.
        argv.insert(argv.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});
    }
    return runProgram(argv);
}

std::vector<std::uint8_t> dump64(const std::vector<std::uint8_t>& table) {
    // Sized once for the table too: GCC 12 at -O3 takes an insert at the end
    // of the 32 bytes for a copy past them (-Warray-bounds).
    std::vector<std::uint8_t> file(32 + table.size(), 0);
    const char anchor[] = "_SM3_";
    std::copy(anchor, anchor + 5, file.begin());
    file[6] = 0x18;
    file[7] = 3;
    file[8] = 2;
    file[0x0A] = 1;
    // The table size, low byte first: 600 bytes (0x258) are stored as 58 02 00 00.
    for (int i = 0; i < 4; ++i) file[0x0C + i] = static_cast<std::uint8_t>(table.size() >> (8 * i));
    file[0x10] = 32;
    // Byte 5 is still 0 while the 24 bytes are summed, so it must be set last. For an empty table
    // the sum is 463, its low byte 207 and the checksum 49, which brings the total to a multiple
    // of 256.
    unsigned sum = 0;
    for (int i = 0; i < 0x18; ++i) sum += file[i];
    file[5] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    std::copy(table.begin(), table.end(), file.begin() + 32);
    return file;
}

std::vector<std::uint8_t> minimalStructures(std::size_t count) {
    std::vector<std::uint8_t> table;
    table.reserve(count * 6);
    for (std::size_t i = 0; i < count; ++i) {
        // The index is the structure's handle, low byte first: 300 gives 2C 01. Handles repeat
        // after 65536 structures.
        table.insert(table.end(), {0, 4, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0, 0});
    }
    return table;
}

fs::path makeTapeTree(const fs::path& root) {
    const fs::path usb = root / "sys/devices/usb2/2-1";
    const fs::path scsi = usb / "2-1:1.0/host6/target6:0:0/6:0:0:0";
    writeText(usb / "idVendor", "0bc2\n");
    writeText(usb / "idProduct", "0001\n");
    writeText(usb / "serial", "00000001\n");
    writeText(scsi / "vendor", "ACME    \n");
    writeText(scsi / "model", "TAPE9\n");
    writeText(scsi / "rev", "0123\n");
    fs::create_directories(root / "sys/bus/usb/devices");
    // The link stores the path as given, so root must be absolute for it to resolve.
    fs::create_directory_symlink(usb, root / "sys/bus/usb/devices/2-1");
    fs::create_directories(root / "sys/class/scsi_tape/st0");
    fs::create_directory_symlink(scsi, root / "sys/class/scsi_tape/st0/device");
    return usb;
}

void openToEveryone(const fs::path& dir) {
    // Adding keeps the owner's bits; replacing the mode would take away the owner's own access.
    fs::permissions(dir,
                    fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add);
}

}  // namespace spfw::test
