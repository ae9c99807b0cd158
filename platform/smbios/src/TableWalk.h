#pragma once
#include <cstddef>
#include <memory>
#include <optional>

#include "TableLoader.h"

namespace torvin::smbios {

// The state behind one smBiosLoad handle: the table and how far the walk of
// one structure type has come. Every read zeroes the first `capacity` bytes of
// buffer, then copies the structure it found there; it writes nothing beyond.
class TableWalk {
public:
    explicit TableWalk(std::shared_ptr<const LoadedTable> table);

    NVeltroTorvin20::ETorvinStatusCode first(int type, unsigned char* buffer, int capacity);
    NVeltroTorvin20::ETorvinStatusCode next(unsigned char* buffer, int capacity);
    const TableVersion& version() const { return table_->version; }

private:
    NVeltroTorvin20::ETorvinStatusCode readOn(unsigned char* buffer, std::size_t capacity);

    std::shared_ptr<const LoadedTable> table_;
    std::optional<int> type_;  // set by first
    std::size_t position_ = 0;
    bool brokenReported_ = false;
};

}  // namespace torvin::smbios
