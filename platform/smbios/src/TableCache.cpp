#include "TableCache.h"

#include <sys/stat.h>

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
    if (stat(file.string().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                          static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtime), 0};
#if !defined(_WIN32)
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
#endif
    return identity;
}

// The files a source's table is read from; empty for a source that is no file.
std::vector<std::filesystem::path> filesOf(const Source& source) {
    if (const auto* dump = std::get_if<DumpFile>(&source)) return {dump->path};
    if (const auto* sysfs = std::get_if<Sysfs>(&source)) return {sysfs->dir / "smbios_entry_point", sysfs->dir / "DMI"};
    return {};
}

// Identities of every file, or nothing when one of them is not a regular
// file that can be looked at (such a source is read on every load).
std::optional<std::vector<FileIdentity>> identities(const std::vector<std::filesystem::path>& files) {
    std::vector<FileIdentity> all;
    for (const auto& file : files) {
        const auto identity = identify(file);
        if (!identity) return std::nullopt;
        all.push_back(*identity);
    }
    return all;
}

struct ReadTable {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
    std::vector<FileIdentity> identities;
    std::shared_ptr<const LoadedTable> table;
};

ReadTable& readTable() {
    static ReadTable read;
    return read;
}

}  // namespace

std::shared_ptr<const LoadedTable> loadTableOnce(const Source& source) {
    const std::vector<std::filesystem::path> files = filesOf(source);
    const auto now = files.empty() ? std::nullopt : identities(files);
    if (!now) return std::make_shared<const LoadedTable>(loadTable(source));
    ReadTable& read = readTable();
    const std::lock_guard lock(read.mutex);
    if (read.table == nullptr || read.files != files || read.identities != *now) {
        read.table = std::make_shared<const LoadedTable>(loadTable(source));
        read.files = files;
        read.identities = *now;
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
