/*
 * Lays the tree that an input describes on a real file system, touching only what differs from the
 * tree already there. lay builds the new model in the slot beside the laid one, and change walks
 * both models from the root, removing and making nodes. The helpers find the tree on disk at laid_
 * and the wanted one at 1 - laid_, so laid_ may flip only once the disk matches. A step that
 * returns false sends lay back to an empty root for one more try. Last, checkLinks has the kernel
 * resolve the links.
 */
#include "SysfsTree.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "FuzzHost.h"

namespace spfw::fuzz {

namespace {

namespace fs = std::filesystem;
using Kind = SysfsTreeModel::Kind;

// The position is the byte that stands for the name, so moving an entry changes what a byte means:
// 4 is "class", 26 is "st12". The longest name, "manufacturer", has the 12 characters that the
// path's reserve counts on.
const std::array<const char*, 27> kNames = {
    "sys",    "bus",      "usb",       "devices", "class",       "scsi_tape",    "st0",     "st1",        "nst0",
    "device", "idVendor", "idProduct", "serial",  "product",     "manufacturer", "vendor",  "model",      "rev",
    "usb1",   "1-1",      "1-1:1.0",   "host0",   "target0:0:0", "0:0:0:0",      "outside", "pci0000:00", "st12",
};

bool writeFile(int folder, const char* file, std::span<const std::uint8_t> bytes) {
    // O_EXCL makes a name that already exists an error, which tells the caller that the disk and
    // the laid model disagree. A failing write, by contrast, aborts.
    const int fd = openat(folder, file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        expect(n > 0, "writing a sysfs attribute of the tree failed");
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return true;
}

}  // namespace

void appendTreeName(std::string& text, std::uint8_t byte) {
    if (byte < kNames.size()) {
        text += kNames[byte];
        return;
    }
    // Three digits are the most a byte needs, and to_chars adds no terminator, so the end pointer
    // bounds the text: 27 gives "n27", 255 gives "n255". No listed name has this form, so
    // different bytes never share a name.
    std::array<char, 4> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), byte).ptr;
    text += 'n';
    text.append(digits.data(), end);
}

SysfsTree::SysfsTree() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    root_ = fs::canonical(base) / ("spfw-fuzz-sysfs-" + std::to_string(getpid()));
    // A run that aborted skipped its destructor and may have left a folder under the same process
    // id; create_directory returns false for one that exists.
    fs::remove_all(root_, ec);
    expect(fs::create_directory(root_, ec), [&] { return "cannot make the tree's root " + root_.string(); });
    rootFolder_ = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    expect(rootFolder_ >= 0, [&] { return "cannot open the tree's root " + root_.string(); });
    // Stands for the empty root just made, so that the first lay has a tree to compare with.
    models_[laid_].build(nullptr, 0);
    // More than a path can take (a name of at most 12 characters for each
    // node) or a link's text (8 "../" and 6 names), and than most inputs.
    path_.reserve(Model::kMaxNodes * 13);
    target_.reserve(128);
    for (auto& input : inputs_) input.reserve(4096);
}

SysfsTree::~SysfsTree() {
    close(rootFolder_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// Gives the path relative to the root folder, in a buffer that the next call overwrites. So make
// uses its path before it turns to the children, and remove asks for one only after them.
const char* SysfsTree::pathOf(const Model& model, int node) {
    // Below a link a folder can lie deeper than the names of a path: as deep
    // as there are nodes.
    std::array<std::uint8_t, Model::kMaxNodes> names{};
    std::size_t depth = 0;
    // Collects the names from the node upwards; the loop below writes them in reverse, so 6, 5, 4
    // becomes "class/scsi_tape/st0".
    for (int at = node; at != Model::kRoot; at = model.node(at).parent) names[depth++] = model.node(at).name;
    path_.clear();
    while (depth > 0) {
        appendTreeName(path_, names[--depth]);
        if (depth > 0) path_ += '/';
    }
    return path_.c_str();
}

// Compares the nodes themselves and not what a folder holds; change goes into matching folders on
// its own.
bool SysfsTree::same(int laidNode, int node) const {
    const auto& was = models_[laid_].node(laidNode);
    const auto& is = models_[1 - laid_].node(node);
    if (was.kind != is.kind) return false;
    switch (is.kind) {
        case Kind::File:
            return std::equal(was.content.begin(), was.content.end(), is.content.begin(), is.content.end());
        case Kind::Link:
            return was.ups == is.ups && was.linkNameCount == is.linkNameCount && was.linkNames == is.linkNames;
        default: return true;
    }
}

bool SysfsTree::remove(int laidNode) {
    const Model& laid = models_[laid_];
    const bool folder = laid.node(laidNode).kind == Kind::Folder;
    if (folder) {
        // Children go first, because AT_REMOVEDIR only takes an empty folder.
        for (int child = laid.node(laidNode).firstChild; child >= 0; child = laid.node(child).nextSibling) {
            if (!remove(child)) return false;
        }
    }
    return unlinkat(rootFolder_, pathOf(laid, laidNode), folder ? AT_REMOVEDIR : 0) == 0;
}

bool SysfsTree::make(int node) {
    const Model& model = models_[1 - laid_];
    const auto& it = model.node(node);
    const char* path = pathOf(model, node);
    switch (it.kind) {
        case Kind::Folder:
            if (mkdirat(rootFolder_, path, 0755) != 0) return false;
            for (int child = it.firstChild; child >= 0; child = model.node(child).nextSibling) {
                if (!make(child)) return false;
            }
            return true;
        case Kind::File: return writeFile(rootFolder_, path, it.content);
        case Kind::Link:
            target_.clear();
            for (int up = 0; up < it.ups; ++up) target_ += "../";
            for (std::size_t n = 0; n < it.linkNameCount; ++n) {
                appendTreeName(target_, it.linkNames[n]);
                target_ += '/';
            }
            // Two ups and the names 4 and 5 give "../../class/scsi_tape/", and the last slash
            // goes, since it would demand a folder as the target. With neither ups nor names "."
            // is used, because a link cannot have an empty text.
            if (!target_.empty()) target_.pop_back();
            return symlinkat(target_.empty() ? "." : target_.c_str(), rootFolder_, path) == 0;
        default: return mknodat(rootFolder_, path, S_IFIFO | 0644, 0) == 0;
    }
}

bool SysfsTree::change(int laidFolder, int folder) {
    const Model& laid = models_[laid_];
    const Model& model = models_[1 - laid_];
    // All removals come before anything is made: a file that becomes a link must free its name
    // first, as making a node fails where the name exists.
    for (int was = laid.node(laidFolder).firstChild; was >= 0; was = laid.node(was).nextSibling) {
        const int is = model.childNamed(folder, laid.node(was).name);
        if ((is < 0 || !same(was, is)) && !remove(was)) return false;
    }
    for (int is = model.node(folder).firstChild; is >= 0; is = model.node(is).nextSibling) {
        const int was = laid.childNamed(laidFolder, model.node(is).name);
        // The laid model still lists nodes removed above, so same is asked again: a changed node
        // fails it here too and is made anew.
        if (was >= 0 && same(was, is)) {
            if (model.node(is).kind == Kind::Folder && !change(was, is)) return false;
        } else if (!make(is)) {
            return false;
        }
    }
    return true;
}

void SysfsTree::checkLinks() {
    // The kernel resolves each link with every step held below the root
    // (RESOLVE_BENEATH): a ".." above it fails with EXDEV, wherever the path
    // would have led after it.
    const Model& model = models_[laid_];
    for (int node = 1; node < model.nodeCount(); ++node) {
        if (model.node(node).kind != Kind::Link) continue;
        open_how how{};
        // O_PATH only locates the target, so a FIFO at the end of a link cannot block the call.
        how.flags = O_PATH | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH;
        const char* path = pathOf(model, node);
        long fd = -1;
        // EAGAIN: a rename elsewhere on the machine raced the resolution.
        do fd = syscall(SYS_openat2, rootFolder_, path, &how, sizeof how);
        while (fd < 0 && errno == EAGAIN);
        if (fd >= 0) {
            close(static_cast<int>(fd));
            continue;
        }
        expect(errno != ENOSYS, "the kernel has no openat2, which the tree's links are checked with");
        // Other errors, such as ENOENT for a dangling link or ELOOP for a circle, are allowed. A
        // link at class/st0 with one up reaches the root and passes; with two it gets EXDEV.
        expect(errno != EXDEV, [&] { return "a link of the tree leads out of it: " + root_.string() + "/" + path; });
    }
}

void SysfsTree::empty() {
    std::error_code ec;
    // Errors are ignored here; a leftover in the way of the new tree makes the second change in
    // lay fail.
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path(), ec);
    models_[laid_].build(nullptr, 0);
}

void SysfsTree::lay(const std::uint8_t* data, std::size_t size) {
    const std::size_t next = 1 - laid_;
    // Writes to the spare slot only, so the input and model of the tree on disk stay intact for
    // the comparison.
    inputs_[next].assign(data, data + size);
    models_[next].build(inputs_[next].data(), inputs_[next].size());
    if (!change(Model::kRoot, Model::kRoot)) {
        // The tree is not what the last model says: start again from an empty root.
        empty();
        expect(change(Model::kRoot, Model::kRoot), [&] { return "cannot lay out the tree in " + root_.string(); });
    }
    // Must come before checkLinks, which reads the model at laid_.
    laid_ = next;
    checkLinks();
}

}  // namespace spfw::fuzz
