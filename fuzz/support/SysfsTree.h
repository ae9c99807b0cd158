#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SysfsTreeModel.h"

namespace spfw::fuzz {

// A machine root on tmpfs (/dev/shm, else the temporary folder), set up once per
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
    // Laying takes one call per file, folder or link that differs from the
    // last input's tree: both are worked out in memory first (SysfsTreeModel),
    // so that what the two share, which is most of it after a mutation, stays
    // as it was made. The models and the inputs they lie in are kept in room
    // taken once, so that an input allocates no more than it frees: libFuzzer
    // runs every input that does a second time, looking for a leak.
    using Model = SysfsTreeModel;
    // False when a call failed: the tree on disk is then not what the last
    // model says.
    bool change(int laidFolder, int folder);
    bool remove(int laidNode);
    bool make(int node);
    bool same(int laidNode, int node) const;
    void checkLinks();
    // The node's path below the root, in path_.
    const char* pathOf(const Model& model, int node);
    void empty();

    std::filesystem::path root_;
    int rootFolder_ = -1;  // a descriptor: every call names its path from it
    std::array<Model, 2> models_;
    std::array<std::vector<std::uint8_t>, 2> inputs_;
    std::size_t laid_ = 0;  // the model on disk; the other one is the new input's
    std::string path_;
    std::string target_;
};

// Appends the name a path byte of the input stands for.
void appendTreeName(std::string& text, std::uint8_t byte);

}  // namespace spfw::fuzz
