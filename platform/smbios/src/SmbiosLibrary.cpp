// The library's entry points: smBios* for the plug-in, setSource and
// readAllStructures for the host program.
#include "smbios/SmbiosSource.h"
#include "smbios/smbios.h"

#include "TableLoader.h"
#include "TableWalk.h"
#include "torvincore/Log.h"

namespace {

constexpr int kSeverityFailure = 0;

// The problem a host program is told of: the source's fault, or why the
// configuration gives no table.
std::string problemOf(const torvin::smbios::LoadedTable& table) {
    if (!table.problem.empty()) return table.problem;
    if (table.code != NVeltroTorvin20::eTorvinSuccess) {
        return "loading is set to fail with code " + std::to_string(static_cast<unsigned>(table.code));
    }
    if (!table.hasTable) return "the source holds no SMBIOS table";
    return {};
}

// The table of the source set last, with the host's view of it.
struct ConfiguredTable {
    std::shared_ptr<const torvin::smbios::LoadedTable> loaded = std::make_shared<torvin::smbios::LoadedTable>();
    torvin::smbios::SourceTable seen{{}, problemOf(*loaded)};
};

ConfiguredTable& configuredTable() {
    static ConfiguredTable table;
    return table;
}

}  // namespace

namespace torvin::smbios {

void setSource(Source source) {
    ConfiguredTable& configured = configuredTable();
    auto loaded = std::make_shared<const LoadedTable>(loadTable(source));
    SourceTable seen{{}, problemOf(*loaded)};
    seen.structures.reserve(loaded->entries.size());
    for (const auto& entry : loaded->entries) {
        if (const auto* extent = std::get_if<StructureExtent>(&entry))
            seen.structures.emplace_back(loaded->bytesOf(*extent));
    }
    configured.loaded = std::move(loaded);
    configured.seen = std::move(seen);
}

const SourceTable& sourceTable() { return configuredTable().seen; }

std::vector<RawStructure> readAllStructures(const Source& source, std::string& problem) {
    const LoadedTable table = loadTable(source);
    problem = problemOf(table);
    std::vector<RawStructure> structures;
    for (const auto& entry : table.entries) {
        if (const auto* extent = std::get_if<StructureExtent>(&entry)) {
            const auto bytes = table.bytesOf(*extent);
            structures.push_back(RawStructure{{bytes.begin(), bytes.end()}});
        }
    }
    return structures;
}

}  // namespace torvin::smbios

namespace NVeltroTorvin20 {

TTorvinStatusCode smBiosLoad(TPluginManagerProvider* /*provider*/, void** handle) {
    if (handle == nullptr) return eTorvinInvalidArgument;
    *handle = nullptr;
    std::shared_ptr<const torvin::smbios::LoadedTable> table = configuredTable().loaded;
    if (table->code != eTorvinSuccess) {
        if (!table->problem.empty())
            torvin::core::logLibraryMessage("SMBIOS library", kSeverityFailure, table->problem);
        return table->code;
    }
    if (table->hasTable) *handle = new torvin::smbios::TableWalk(std::move(table));
    return eTorvinSuccess;
}

TTorvinStatusCode smBiosGetFirst(void* handle, int type, unsigned char* buffer, int* length) {
    if (handle == nullptr || length == nullptr) return eTorvinInvalidArgument;
    return static_cast<torvin::smbios::TableWalk*>(handle)->first(type, buffer, *length);
}

TTorvinStatusCode smBiosGetNext(void* handle, unsigned char* buffer, int* length) {
    if (handle == nullptr || length == nullptr) return eTorvinInvalidArgument;
    return static_cast<torvin::smbios::TableWalk*>(handle)->next(buffer, *length);
}

TTorvinStatusCode smBiosGetVersion(void* handle, int* major, int* minor, int* docrev) {
    if (handle == nullptr || major == nullptr || minor == nullptr || docrev == nullptr) return eTorvinInvalidArgument;
    const torvin::smbios::TableVersion& version = static_cast<torvin::smbios::TableWalk*>(handle)->version();
    if (version.major == 0 && version.minor == 0) return eTorvinNotFound;
    *major = version.major;
    *minor = version.minor;
    *docrev = version.docrev;
    return eTorvinSuccess;
}

TTorvinStatusCode smBiosClose(void** handle) {
    if (handle == nullptr) return eTorvinInvalidArgument;
    delete static_cast<torvin::smbios::TableWalk*>(*handle);
    *handle = nullptr;
    return eTorvinSuccess;
}

}  // namespace NVeltroTorvin20
