#include "smbios/SmbiosTable.h"

#include "smbios/smbios.h"

namespace serverinventory {

namespace {

using NVeltroTorvin20::smBiosClose;
using NVeltroTorvin20::smBiosGetFirst;
using NVeltroTorvin20::smBiosGetNext;
using NVeltroTorvin20::smBiosGetVersion;
using NVeltroTorvin20::smBiosLoad;

// A structure's size is a word in the 32-bit entry point (its largest
// structure), so every structure fits.
constexpr int kBufferSize = 64 * 1024;
constexpr unsigned kReadFailed = 3;
constexpr unsigned kNoMoreStructures = 5;
// More reads than a table has structures means a walk that does not end.
constexpr int kMaxReads = 65536;

}  // namespace

std::uint32_t comparableVersion(int major, int minor, int docrev) {
    if (major == 2 && (minor == 31 || minor == 33)) minor = 3;
    if (major == 2 && minor == 51) minor = 6;
    return static_cast<std::uint32_t>(major) << 16 | static_cast<std::uint32_t>(minor) << 8 |
           static_cast<std::uint32_t>(docrev);
}

SmbiosTable::SmbiosTable() {
    if (smBiosLoad(nullptr, &handle_).GetNumericCode() != 0) {
        smBiosClose(&handle_);
        return;
    }
    int major = 0, minor = 0, docrev = 0;
    if (handle_ != nullptr && smBiosGetVersion(handle_, &major, &minor, &docrev).GetNumericCode() == 0) {
        version_ = comparableVersion(major, minor, docrev);
    }
}

SmbiosTable::~SmbiosTable() { smBiosClose(&handle_); }

const std::vector<SmbiosStructure>& SmbiosTable::ofType(std::uint8_t type) {
    std::optional<std::vector<SmbiosStructure>>& found = byType_[type];
    if (found) return *found;
    found.emplace();
    if (handle_ == nullptr) return *found;
    buffer_.resize(kBufferSize);
    int length = kBufferSize;
    unsigned code = smBiosGetFirst(handle_, type, buffer_.data(), &length).GetNumericCode();
    // A read that fails (a structure the library cannot copy) skips that
    // structure; any other code but "no more" ends the walk.
    for (int reads = 1; code != kNoMoreStructures && reads < kMaxReads; ++reads) {
        if (code == 0) {
            if (auto structure = SmbiosStructure::parse(buffer_)) found->push_back(std::move(*structure));
        } else if (code != kReadFailed) {
            break;
        }
        code = smBiosGetNext(handle_, buffer_.data(), &length).GetNumericCode();
    }
    return *found;
}

}  // namespace serverinventory
