// The library's entry points: smBios* for the plug-in, setSource and
// readAllStructures for the host program.
#include "smbios/SmbiosSource.h"
#include "smbios/smbios.h"

#include "TableCache.h"
#include "TableWalk.h"
#include "torvincore/Log.h"

namespace {

torvin::smbios::Source& configuredSource() {
    static torvin::smbios::Source source;
    return source;
}

constexpr int kSeverityFailure = 0;

}  // namespace

namespace torvin::smbios {

void setSource(Source source) {
    configuredSource() = std::move(source);
    forgetLoadedTables();
}

std::vector<RawStructure> readAllStructures(const Source& source, std::string& problem) {
    const std::shared_ptr<const LoadedTable> table = loadTableOnce(source);
    problem = table->problem;
    if (problem.empty() && table->code != NVeltroTorvin20::eTorvinSuccess) {
        problem = "loading is set to fail with code " + std::to_string(static_cast<unsigned>(table->code));
    } else if (problem.empty() && !table->hasTable) {
        problem = "the source holds no SMBIOS table";
    }
    std::vector<RawStructure> structures;
    for (const auto& entry : table->entries) {
        if (const auto* extent = std::get_if<StructureExtent>(&entry)) {
            const auto bytes = table->bytesOf(*extent);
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
    std::shared_ptr<const torvin::smbios::LoadedTable> table = torvin::smbios::loadTableOnce(configuredSource());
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

TTorvinStatusCode smBiosClose(void** handle) {
    if (handle == nullptr) return eTorvinInvalidArgument;
    delete static_cast<torvin::smbios::TableWalk*>(*handle);
    *handle = nullptr;
    return eTorvinSuccess;
}

}  // namespace NVeltroTorvin20
