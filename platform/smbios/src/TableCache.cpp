#include "TableCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace torvin::smbios {

namespace {

// What tells one file from another at the same path, or from itself rewritten.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identify(const std::filesystem::path& file) {
    struct stat status {};
#if defined(_WIN32)
    const std::string narrow = file.string();  // the narrow name stat takes there
    const char* const name = narrow.c_str();
#else
    const char* const name = file.c_str();  // the path's own text: no copy for every load
#endif
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                          static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtime), 0};
#if !defined(_WIN32)
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
#endif
    return identity;
}

// The files a source's table is read from; none for a source that is no
// file. A dump's path is looked at where the source keeps it: loads of an
// unchanged table copy no path.
class SourceFiles {
public:
    explicit SourceFiles(const Source& source) {
        if (const auto* dump = std::get_if<DumpFile>(&source)) {
            files_[count_++] = &dump->path;
        } else if (const auto* sysfs = std::get_if<Sysfs>(&source)) {
            made_ = {sysfs->dir / "smbios_entry_point", sysfs->dir / "DMI"};
            for (const auto& file : made_) files_[count_++] = &file;
        }
    }
    SourceFiles(const SourceFiles&) = delete;
    SourceFiles& operator=(const SourceFiles&) = delete;

    bool empty() const { return count_ == 0; }
    auto begin() const { return files_.begin(); }
    auto end() const { return files_.begin() + static_cast<std::ptrdiff_t>(count_); }

private:
    std::array<std::filesystem::path, 2> made_;
    std::array<const std::filesystem::path*, 2> files_{};
    std::size_t count_ = 0;
};

using Identities = std::vector<FileIdentity>;

// Identities of every file, or nothing when one of them is not a regular
// file that can be looked at (such a source is read on every load). Written
// into `all`, whose room is kept from one load to the next.
bool identities(const SourceFiles& files, Identities& all) {
    all.clear();
    for (const std::filesystem::path* file : files) {
        const auto identity = identify(*file);
        if (!identity) return false;
        all.push_back(*identity);
    }
    return true;
}

bool sameFiles(const std::vector<std::filesystem::path>& kept, const SourceFiles& files) {
    return std::equal(kept.begin(), kept.end(), files.begin(), files.end(),
                      [](const std::filesystem::path& a, const std::filesystem::path* b) { return a == *b; });
}

struct ReadTable {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
    Identities identities;
    std::shared_ptr<const LoadedTable> table;
    Identities now;  // the identities a load found, kept for their room
};

ReadTable& readTable() {
    static ReadTable read;
    return read;
}

}  // namespace

std::shared_ptr<const LoadedTable> loadTableOnce(const Source& source) {
    const SourceFiles files(source);
    if (files.empty()) return std::make_shared<const LoadedTable>(loadTable(source));
    ReadTable& read = readTable();
    std::unique_lock lock(read.mutex);
    if (!identities(files, read.now)) {
        lock.unlock();
        return std::make_shared<const LoadedTable>(loadTable(source));
    }
    if (read.table == nullptr || !sameFiles(read.files, files) || read.identities != read.now) {
        read.table = std::make_shared<const LoadedTable>(loadTable(source));
        read.files.clear();
        for (const std::filesystem::path* file : files) read.files.push_back(*file);
        std::swap(read.identities, read.now);
    }
    return read.table;
}

void forgetLoadedTables() {
    ReadTable& read = readTable();
    const std::lock_guard lock(read.mutex);
    read.files.clear();
    read.identities.clear();
    read.table.reset();
}

}  // namespace torvin::smbios
