#include "SysfsTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "FuzzHost.h"
#include "FuzzInput.h"

namespace spfw::fuzz {

namespace {

namespace fs = std::filesystem;

// Enough for a USB device with a tape drive below it, the links to both and
// a few more; fewer make a run faster.
constexpr std::size_t kMaxEntries = 16;

const std::array<const char*, 27> kNames = {
    "sys",    "bus",      "usb",       "devices", "class",       "scsi_tape",    "st0",     "st1",        "nst0",
    "device", "idVendor", "idProduct", "serial",  "product",     "manufacturer", "vendor",  "model",      "rev",
    "usb1",   "1-1",      "1-1:1.0",   "host0",   "target0:0:0", "0:0:0:0",      "outside", "pci0000:00", "st12",
};

std::string nameOf(std::uint8_t byte) {
    if (byte < kNames.size()) return kNames[byte];
    // Appended, not "n" + text: GCC 12 warns falsely of -Wrestrict at -O3
    // where a text is put before a temporary (as in make).
    std::string name = "n";
    name += std::to_string(byte);
    return name;
}

bool writeFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        expect(n > 0, "writing a sysfs attribute of the tree failed");
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return true;
}

// Where the entry at the input's position ends; the input passes it.
std::size_t nextEntryEnd(FuzzInput& input) {
    const std::size_t start = input.position();
    const int kind = input.byte() % 4;
    const int depth = 1 + input.byte() % 8;
    for (int d = 0; d < depth; ++d) input.byte();
    if (kind == 1) input.part();
    if (kind == 2) {
        input.byte();
        for (int n = input.byte() % 7; n > 0; --n) input.byte();
    }
    return std::max(start, input.position());
}

}  // namespace

SysfsTree::SysfsTree() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    root_ = fs::canonical(base) / ("spfw-fuzz-sysfs-" + std::to_string(getpid()));
    fs::remove_all(root_, ec);
    expect(fs::create_directory(root_, ec), [&] { return "cannot make the tree's root " + root_.string(); });
    // An entry makes at most one folder per name of its path, or itself.
    made_.reserve(kMaxEntries * kMaxDepth);
    entries_.reserve(kMaxEntries);
}

SysfsTree::~SysfsTree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

int SysfsTree::depthBelowRoot(const fs::path& resolved) const {
    const auto rootDepth = std::distance(root_.begin(), root_.end());
    const auto depth = std::distance(resolved.begin(), resolved.end());
    if (depth < rootDepth || !std::equal(root_.begin(), root_.end(), resolved.begin())) return -1;
    return static_cast<int>(depth - rootDepth);
}

std::string SysfsTree::pathOf(const Made& made) const {
    std::string path = root_.native();
    for (std::size_t d = 0; d < made.depth; ++d) {
        path += '/';
        path += nameOf(made.names[d]);
    }
    return path;
}

bool SysfsTree::undoTo(std::size_t made) {
    bool whole = true;
    while (made_.size() > made) {
        const Made& last = made_.back();
        const std::string path = pathOf(last);
        // A folder is empty once what was made in it is gone.
        if ((last.folder ? rmdir(path.c_str()) : unlink(path.c_str())) != 0) whole = false;
        made_.pop_back();
    }
    if (whole) return true;
    // The tree is not what the record says: start again from an empty root.
    made_.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path(), ec);
    return false;
}

bool SysfsTree::makeFolder(const Made& folder) {
    if (std::any_of(made_.begin(), made_.end(),
                    [&](const Made& m) { return m.folder && m.depth == folder.depth && m.names == folder.names; })) {
        return true;
    }
    if (mkdir(pathOf(folder).c_str(), 0755) != 0) return errno == EEXIST;
    made_.push_back(folder);
    return true;
}

void SysfsTree::make(const std::uint8_t* entry, std::size_t size) {
    FuzzInput input(entry, size);
    const int kind = input.byte() % 4;
    Made made;
    made.depth = 1 + input.byte() % kMaxDepth;
    for (std::size_t d = 0; d < made.depth; ++d) made.names[d] = input.byte();
    // The folders above it; names past a depth are zero, as a Made's are.
    for (std::size_t d = 1; d < made.depth; ++d) {
        Made parent;
        parent.depth = d;
        std::copy_n(made.names.begin(), d, parent.names.begin());
        parent.folder = true;
        if (!makeFolder(parent)) break;
    }
    const std::string path = pathOf(made);
    switch (kind) {
        case 0:
            made.folder = true;
            makeFolder(made);
            break;
        case 1:
            if (writeFile(path, input.part())) made_.push_back(made);
            break;
        case 2: {
            // ".." counts from where the link's folder really is, so that no
            // link leads out of the root: a folder on its path may be a link
            // of this input, or one reached under another name (a link to
            // "." makes every name below it an alias), which no record of
            // names can tell. A folder that cannot be resolved gets no "..".
            std::error_code ec;
            const fs::path parent = fs::canonical(fs::path(path).parent_path(), ec);
            const int realDepth = ec ? 0 : depthBelowRoot(parent);
            const int ups = std::min(input.byte() % 9, std::max(realDepth, 0));
            std::string target;
            for (int u = 0; u < ups; ++u) target += "../";
            for (int n = input.byte() % 7; n > 0; --n) target += nameOf(input.byte()) + "/";
            if (!target.empty()) target.pop_back();
            if (symlink(target.empty() ? "." : target.c_str(), path.c_str()) != 0) break;
            made_.push_back(made);
            const fs::path reached = fs::canonical(path, ec);
            expect(ec || depthBelowRoot(reached) >= 0, [&] { return "a link of the tree leads out of it: " + path; });
            break;
        }
        default:
            if (mkfifo(path.c_str(), 0644) == 0) made_.push_back(made);
            break;
    }
}

void SysfsTree::lay(const std::uint8_t* data, std::size_t size) {
    std::array<std::size_t, kMaxEntries> ends{};
    std::size_t count = 0;
    for (FuzzInput input(data, size); count < kMaxEntries && !input.atEnd();) ends[count++] = nextEntryEnd(input);
    // Entries equal so far start where they did in the last input.
    std::size_t kept = 0;
    for (std::size_t start = 0; kept < count && kept < entries_.size(); start = ends[kept++]) {
        if (entries_[kept].end != ends[kept] ||
            !std::equal(data + start, data + ends[kept], last_.begin() + static_cast<std::ptrdiff_t>(start))) {
            break;
        }
    }
    if (kept < entries_.size()) {
        if (!undoTo(entries_[kept].madeBefore)) kept = 0;
        entries_.resize(kept);
    }
    last_.assign(data, data + size);
    for (std::size_t i = kept; i < count; ++i) {
        const std::size_t start = i == 0 ? 0 : ends[i - 1];
        entries_.push_back({ends[i], made_.size()});
        make(data + start, ends[i] - start);
    }
}

}  // namespace spfw::fuzz
