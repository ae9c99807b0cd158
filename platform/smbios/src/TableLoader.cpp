#include "TableLoader.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "EntryPoint.h"
#include "FileBytes.h"
#include "HexText.h"
#include "RawSmbiosData.h"
#include "StructureTable.h"
#include "torvincore/RegularFile.h"

namespace torvin::smbios {

namespace {

using NVeltroTorvin20::ETorvinStatusCode;

// Far above any firmware table (a few to some tens of KiB); it bounds what a
// wrong length or a device file named as a dump can make the library hold.
constexpr std::size_t kMaxTableBytes = 16 * 1024 * 1024;
// dmidecode --dump-bin keeps the entry point in the file's first 32 bytes, and
// no entry point is longer.
constexpr std::size_t kEntryPointArea = 32;
// A dump's first read: the entry point and a table of the usual size.
constexpr std::size_t kDumpHeadBytes = 64 * 1024;

std::string cutAtCap() {
    return "the table is longer than the " + core::sizeText(kMaxTableBytes) +
           " torvin reads of an SMBIOS table; the walk stops at that limit";
}

LoadedTable failed(ETorvinStatusCode code, std::string problem) {
    LoadedTable table;
    table.code = code;
    table.problem = std::move(problem);
    return table;
}

LoadedTable fromBytes(std::vector<std::uint8_t> bytes, WalkLimits limits, const std::string& name) {
    LoadedTable table;
    table.hasTable = true;
    table.bytes = std::move(bytes);
    const SplitTable split = splitTable(table.bytes, limits);
    table.entries.reserve(split.structures.size());
    for (const auto structure : split.structures) {
        table.entries.emplace_back(
            StructureExtent{static_cast<std::size_t>(structure.data() - table.bytes.data()), structure.size()});
    }
    if (!split.problem.empty()) table.problem = name + ": " + split.problem;
    return table;
}

WalkLimits limitsOf(const EntryPoint& ep) { return WalkLimits{ep.structureCount, ep.is64Bit}; }

bool countReached(const LoadedTable& table, const EntryPoint& ep) {
    return ep.structureCount != 0 && table.entries.size() == ep.structureCount;
}

// The entry point at the start of `bytes`, the first bytes of file; when
// there is none, failure says why.
std::optional<EntryPoint> entryPointOf(const FileBytes& bytes, const std::filesystem::path& file,
                                       LoadedTable& failure) {
    if (bytes.code != NVeltroTorvin20::eTorvinSuccess) {
        failure = failed(bytes.code, bytes.problem);
        return std::nullopt;
    }
    std::string why;
    const std::size_t area = std::min(bytes.bytes.size(), kEntryPointArea);
    auto ep = parseEntryPoint(std::span<const std::uint8_t>(bytes.bytes).first(area), why);
    if (!ep) failure = failed(NVeltroTorvin20::eTorvinMalformedData, file.string() + ": " + why);
    return ep;
}

std::optional<EntryPoint> readEntryPoint(const std::filesystem::path& file, LoadedTable& failure) {
    return entryPointOf(readFileBytes(file, 0, kEntryPointArea), file, failure);
}

LoadedTable load(const Sysfs& sysfs) {
    LoadedTable failure;
    const auto ep = readEntryPoint(sysfs.dir / "smbios_entry_point", failure);
    if (!ep) return failure;
    // The kernel copies the table to DMI and trims it to what its own walk
    // read; the address in the entry point is a physical one and means nothing here.
    const auto tableFile = sysfs.dir / "DMI";
    // One byte past the cap tells a table the cap cuts.
    FileBytes table = readFileBytes(tableFile, 0, kMaxTableBytes + 1);
    if (table.code != NVeltroTorvin20::eTorvinSuccess) return failed(table.code, table.problem);
    // Trimmed or not, a table the entry point gives a length or structures
    // to is never empty: an empty DMI is one that could not be copied whole.
    if (table.bytes.empty() && (ep->tableLength > 0 || ep->structureCount > 0)) {
        return failed(NVeltroTorvin20::eTorvinMalformedData, tableFile.string() +
                                                                 ": empty, but the entry point announces a table of " +
                                                                 std::to_string(ep->tableLength) + " bytes");
    }
    const bool cut = table.bytes.size() > kMaxTableBytes;
    if (cut) table.bytes.resize(kMaxTableBytes);
    LoadedTable loaded = fromBytes(std::move(table.bytes), limitsOf(*ep), tableFile.string());
    loaded.version = ep->version;
    if (cut) loaded.problem = tableFile.string() + ": " + cutAtCap();
    return loaded;
}

// What a dump file holds from `offset` on, at most `length` bytes: cut from
// `head`, the file's first bytes, when they reach that far or are the whole
// file, else read again.
FileBytes dumpBytes(const std::filesystem::path& file, FileBytes&& head, std::uint64_t offset, std::size_t length) {
    std::vector<std::uint8_t>& bytes = head.bytes;
    const bool whole = bytes.size() < kDumpHeadBytes;
    if (!whole && (offset > bytes.size() || length > bytes.size() - offset)) return readFileBytes(file, offset, length);
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes.size()));
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
    bytes.resize(std::min(bytes.size(), length));
    return std::move(head);
}

LoadedTable load(const DumpFile& dump) {
    LoadedTable failure;
    // One read takes the entry point and, in a dump as dmidecode writes it,
    // the table behind it.
    FileBytes head = readFileBytes(dump.path, 0, kDumpHeadBytes);
    const auto ep = entryPointOf(head, dump.path, failure);
    if (!ep) return failure;
    // The dump's table address is an offset into the file (32 as dmidecode writes it).
    const std::string name = dump.path.string();
    const bool cut = ep->tableLength > kMaxTableBytes;
    const std::size_t length = cut ? kMaxTableBytes : ep->tableLength;
    FileBytes table = dumpBytes(dump.path, std::move(head), ep->tableAddress, length);
    if (table.code != NVeltroTorvin20::eTorvinSuccess) return failed(table.code, table.problem);
    const std::size_t read = table.bytes.size();
    if (read == 0 && length > 0) {
        return failed(NVeltroTorvin20::eTorvinMalformedData,
                      name + ": the entry point puts a table of " + std::to_string(ep->tableLength) +
                          " bytes at offset " + hexText(ep->tableAddress, 2) + ", but the file ends before it");
    }
    LoadedTable loaded = fromBytes(std::move(table.bytes), limitsOf(*ep), name);
    loaded.version = ep->version;
    if (cut && read == length && !countReached(loaded, *ep)) {
        loaded.problem =
            name + ": the entry point announces " + std::to_string(ep->tableLength) + " table bytes; " + cutAtCap();
        return loaded;
    }
    // A 32-bit entry point gives the table's exact length (a 64-bit one only
    // a maximum): a file that ends before it is cut short even where it ends
    // between two structures, and what is missing must not pass for a
    // shorter table. The walk is whole when the structure count ended it.
    if (loaded.problem.empty() && !ep->is64Bit && read < length && !countReached(loaded, *ep)) {
        loaded.problem = name + ": the file ends after " + std::to_string(read) + " of the " +
                         std::to_string(ep->tableLength) + " table bytes the entry point announces";
    }
    return loaded;
}

LoadedTable load(const RawSmbiosData& raw) {
    const std::string name = "the RSMB firmware table";
    std::string why;
    const auto parsed = parseRawSmbiosData(raw.bytes, why);
    if (!parsed) return failed(NVeltroTorvin20::eTorvinMalformedData, name + ": " + why);
    LoadedTable loaded =
        fromBytes({parsed->table.begin(), parsed->table.end()}, WalkLimits{0, parsed->majorVersion >= 3}, name);
    loaded.version = TableVersion{parsed->majorVersion, parsed->minorVersion, 0};
    return loaded;
}

#if defined(_WIN32)
LoadedTable load(const FirmwareTable&) {
    FileBytes data = readFirmwareTable();
    if (data.code != NVeltroTorvin20::eTorvinSuccess) return failed(data.code, data.problem);
    return load(RawSmbiosData{std::move(data.bytes)});
}
#endif

LoadedTable load(const Structures& given) {
    LoadedTable table;
    table.hasTable = true;
    for (std::size_t i = 0; i < given.entries.size(); ++i) {
        if (const auto* code = std::get_if<ReadCode>(&given.entries[i])) {
            table.entries.emplace_back(*code);
            continue;
        }
        const auto& bytes = std::get<std::vector<std::uint8_t>>(given.entries[i]);
        std::string why;
        const std::size_t size = measureStructure(bytes, why);
        if (size == 0 || size != bytes.size()) {
            if (size != 0) why = std::to_string(bytes.size() - size) + " bytes follow its string set";
            table.problem = "structure " + std::to_string(i + 1) + " of the list is broken: " + why;
            break;
        }
        table.entries.emplace_back(StructureExtent{table.bytes.size(), size});
        table.bytes.insert(table.bytes.end(), bytes.begin(), bytes.end());
    }
    return table;
}

}  // namespace

LoadedTable loadTable(const Source& source) {
    return std::visit(
        [](const auto& given) {
            using Given = std::decay_t<decltype(given)>;
            if constexpr (std::is_same_v<Given, NoTable> || std::is_same_v<Given, NullHandle>) {
                return LoadedTable{};
            } else if constexpr (std::is_same_v<Given, LoadFailure>) {
                return failed(static_cast<ETorvinStatusCode>(given.code), std::string());
            } else {
                return load(given);
            }
        },
        source);
}

}  // namespace torvin::smbios
