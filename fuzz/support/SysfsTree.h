#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace spfw::fuzz {

// A machine root on tmpfs (/dev/shm, else the temporary folder), made once per
// process and laid anew for every input, removed with the process.
//
// The input is a series of entries, each:
//   kind       byte % 4: 0 folder, 1 file, 2 symbolic link, 3 FIFO
//   path       1 + byte % 8 names below the root, each a byte: one of the
//              names sysfs walks use (sys, bus, usb, devices, class,
//              scsi_tape, st0, device, idVendor, serial, vendor, rev, ...) or
//              past them "n<byte>"; the folders above are made as needed
//   a file:    its bytes, a part (FuzzInput.h)
//   a link:    byte % 9 times "..", never above the root, then byte % 7 names
// An entry that cannot be made (a name below a file, a name taken) is left
// out. Links are relative and stay inside the root, so a walk never reaches
// the real machine's files.
class SysfsTree {
public:
    SysfsTree();
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Makes this input's tree out of the last one's.
    void lay(const std::uint8_t* data, std::size_t size);

private:
    static constexpr std::size_t kMaxDepth = 8;
    // Laying and removal take one call per file, folder or link: the tree
    // keeps its own record of what it made instead of walking the disk, and
    // the entries an input shares at its start with the last one (as most
    // mutations leave them) stay as they were made. The record lives in room
    // taken once, so that an input that makes more than the last one removed
    // allocates no more than it frees: libFuzzer runs every input that does
    // a second time, looking for a leak.
    struct Made {
        std::array<std::uint8_t, kMaxDepth> names{};  // the path below the root, as name bytes
        std::size_t depth = 0;
        bool folder = false;
    };
    struct Entry {
        std::size_t end = 0;         // where its bytes end in last_ (they start where the one before ends)
        std::size_t madeBefore = 0;  // how much of made_ came before it
    };
    void make(const std::uint8_t* entry, std::size_t size);
    // False when the tree had to be emptied instead.
    bool undoTo(std::size_t made);
    bool makeFolder(const Made& folder);
    std::string pathOf(const Made& made) const;
    // How far below the root a resolved path lies; -1 outside it.
    int depthBelowRoot(const std::filesystem::path& resolved) const;

    std::filesystem::path root_;
    std::vector<Made> made_;  // in the order made: removed backwards
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> last_;  // the last input, which entries_ lie in
};

}  // namespace spfw::fuzz
