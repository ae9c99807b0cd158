#include "TableWalk.h"

#include <algorithm>
#include <cstring>

#include "HexText.h"
#include "torvincore/Log.h"

namespace torvin::smbios {

namespace {

using NVeltroTorvin20::ETorvinStatusCode;

constexpr int kSeverityDegraded = 1;

}  // namespace

// Shared ownership keeps this table alive for the walk even after the cache has replaced it with a
// newer read.
TableWalk::TableWalk(std::shared_ptr<const LoadedTable> table) : table_(std::move(table)) {}

ETorvinStatusCode TableWalk::first(int type, unsigned char* buffer, int capacity) {
    if (buffer == nullptr || capacity < 0 || type < 0 || type > 255) return NVeltroTorvin20::eTorvinInvalidArgument;
    type_ = type;
    position_ = 0;
    brokenReported_ = false;
    return readOn(buffer, static_cast<std::size_t>(capacity));
}

ETorvinStatusCode TableWalk::next(unsigned char* buffer, int capacity) {
    if (buffer == nullptr || capacity < 0 || !type_) return NVeltroTorvin20::eTorvinInvalidArgument;
    return readOn(buffer, static_cast<std::size_t>(capacity));
}

// A read writes the structure it delivers and nothing more: the structure
// ends with its closing NULs, and a caller's buffer may be far larger than any
// structure (clearing a 64 KiB buffer on every read was most of a dump query's
// own work). A failed read zeroes the buffer; the walk's end leaves it as it is.
ETorvinStatusCode TableWalk::readOn(unsigned char* buffer, std::size_t capacity) {
    const auto failed = [&](ETorvinStatusCode code) {
        std::memset(buffer, 0, capacity);
        return code;
    };
    while (position_ < table_->entries.size()) {
        const TableEntry& entry = table_->entries[position_++];
        if (const auto* forced = std::get_if<ReadCode>(&entry)) {
            return failed(static_cast<ETorvinStatusCode>(forced->code));
        }
        const auto structure = table_->bytesOf(std::get<StructureExtent>(entry));
        if (structure[0] != *type_) continue;
        if (structure.size() > capacity) {
            const unsigned handle = structure[2] | structure[3] << 8;
            core::logLibraryMessage("SMBIOS library", kSeverityDegraded,
                                    "the type " + std::to_string(*type_) + " structure at handle " +
                                        hexText(handle, 4) + " is " + std::to_string(structure.size()) +
                                        " bytes, more than the buffer's " + std::to_string(capacity) +
                                        "; that read fails");
            return failed(NVeltroTorvin20::eTorvinFailure);
        }
        std::copy(structure.begin(), structure.end(), buffer);
        return NVeltroTorvin20::eTorvinSuccess;
    }
    // The structures behind a broken one cannot be found, so the walk ends
    // with a failed read rather than claiming there are no more.
    if (!table_->problem.empty() && !brokenReported_) {
        brokenReported_ = true;
        core::logLibraryMessage("SMBIOS library", kSeverityDegraded, table_->problem + "; the walk ends there");
        return failed(NVeltroTorvin20::eTorvinFailure);
    }
    return NVeltroTorvin20::eTorvinNoMoreData;
}

}  // namespace torvin::smbios
