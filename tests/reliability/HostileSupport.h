#pragma once
// What the hostile-input tests build at run time: a private copy of torvin's
// install tree (a schema folder to edit, to run it as another user), dumps of any
// size, sysfs trees with a tape drive.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "RunTorvin.h"
#include "TempDir.h"

namespace spfw::test {

// torvin, its libraries, plug-in, schema and profiles copied into a folder
// every user may read, so that a test can change the schema or run torvin as
// an unprivileged user whatever folder the build tree is in.
class PrivateInstall {
public:
    PrivateInstall();
    std::filesystem::path torvin() const { return dir_ / "bin" / "torvin"; }
    std::filesystem::path schemaDir() const { return dir_ / "share" / "torvin" / "schema"; }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    TempDir dir_{"torvin-install"};
};

// The program run as the user nobody when the test runs as root (as CI does),
// else as the test's own user, which then is no root either.
TorvinResult runUnprivileged(std::vector<std::string> argv);

// A dmidecode --dump-bin file: a 64-bit (_SM3_) entry point for 3.2, the table at 32.
std::vector<std::uint8_t> dump64(const std::vector<std::uint8_t>& table);
// `count` minimal type-0 structures (header and an empty string set, 6 bytes each).
std::vector<std::uint8_t> minimalStructures(std::size_t count);

// <root>/sys with one SCSI tape drive st0 below a USB device
// (sys/devices/usb2/2-1); returns that USB device's folder.
std::filesystem::path makeTapeTree(const std::filesystem::path& root);

// Makes a folder readable and searchable by everyone: a TempDir is its
// creator's only.
void openToEveryone(const std::filesystem::path& dir);

}  // namespace spfw::test
