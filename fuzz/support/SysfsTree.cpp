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

// The bytes of the entry at the input's position, which it passes.
std::vector<std::uint8_t> nextEntry(FuzzInput& input, const std::uint8_t* data) {
    const std::size_t start = input.position();
    const int kind = input.byte() % 4;
    const int depth = 1 + input.byte() % 8;
    for (int d = 0; d < depth; ++d) input.byte();
    if (kind == 1) input.part();
    if (kind == 2) {
        input.byte();
        for (int n = input.byte() % 7; n > 0; --n) input.byte();
    }
    const std::size_t end = std::max(start, input.position());
    return {data + start, data + end};
}

}  // namespace

SysfsTree::SysfsTree() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    root_ = fs::canonical(base) / ("spfw-fuzz-sysfs-" + std::to_string(getpid()));
    fs::remove_all(root_, ec);
    expect(fs::create_directory(root_, ec), "cannot make the tree's root " + root_.string());
}

SysfsTree::~SysfsTree() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

bool SysfsTree::undoTo(std::size_t made) {
    bool whole = true;
    while (made_.size() > made) {
        const Made& last = made_.back();
        // A folder is empty once what was made in it is gone.
        if ((last.folder ? rmdir(last.path.c_str()) : unlink(last.path.c_str())) != 0) whole = false;
        made_.pop_back();
    }
    if (whole) return true;
    // The tree is not what the record says: start again from an empty root.
    made_.clear();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path(), ec);
    return false;
}

bool SysfsTree::makeFolder(const std::string& path) {
    if (std::any_of(made_.begin(), made_.end(), [&](const Made& m) { return m.folder && m.path == path; })) {
        return true;
    }
    if (mkdir(path.c_str(), 0755) != 0) return errno == EEXIST;
    made_.push_back({path, true, false});
    return true;
}

void SysfsTree::makeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', root_.native().size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!makeFolder(path.substr(0, slash))) return;
    }
}

bool SysfsTree::isBelowLink(const std::string& path) const {
    return std::any_of(made_.begin(), made_.end(), [&](const Made& m) {
        return m.link && path.size() > m.path.size() && path.compare(0, m.path.size(), m.path) == 0 &&
               path[m.path.size()] == '/';
    });
}

void SysfsTree::make(const std::vector<std::uint8_t>& entry) {
    FuzzInput input(entry.data(), entry.size());
    const int kind = input.byte() % 4;
    const int depth = 1 + input.byte() % 8;
    std::string path = root_.native();
    for (int d = 0; d < depth; ++d) {
        path += '/';
        path += nameOf(input.byte());
    }
    makeParents(path);
    switch (kind) {
        case 0: makeFolder(path); break;
        case 1:
            if (writeFile(path, input.part())) made_.push_back({path, false, false});
            break;
        case 2: {
            // Below a link the parent lies elsewhere: ".." counts from where
            // it really is, so that no link leads out of the root.
            int realDepth = depth - 1;
            if (isBelowLink(path)) {
                std::error_code ec;
                const fs::path parent = fs::canonical(fs::path(path).parent_path(), ec);
                realDepth = ec ? 0
                               : static_cast<int>(std::distance(parent.begin(), parent.end()) -
                                                  std::distance(root_.begin(), root_.end()));
            }
            const int ups = std::min(input.byte() % 9, std::max(realDepth, 0));
            std::string target;
            for (int u = 0; u < ups; ++u) target += "../";
            for (int n = input.byte() % 7; n > 0; --n) target += nameOf(input.byte()) + "/";
            if (!target.empty()) target.pop_back();
            if (symlink(target.empty() ? "." : target.c_str(), path.c_str()) == 0) made_.push_back({path, false, true});
            break;
        }
        default:
            if (mkfifo(path.c_str(), 0644) == 0) made_.push_back({path, false, false});
            break;
    }
}

void SysfsTree::lay(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (FuzzInput input(data, size); entries.size() < kMaxEntries && !input.atEnd();) {
        entries.push_back(nextEntry(input, data));
    }
    std::size_t kept = 0;
    while (kept < entries.size() && kept < entries_.size() && entries_[kept].bytes == entries[kept]) ++kept;
    if (kept < entries_.size()) {
        if (!undoTo(entries_[kept].madeBefore)) kept = 0;
        entries_.resize(kept);
    }
    for (std::size_t i = kept; i < entries.size(); ++i) {
        entries_.push_back({std::move(entries[i]), made_.size()});
        make(entries_.back().bytes);
    }
}

}  // namespace spfw::fuzz
