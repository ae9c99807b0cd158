#include "smbios/SmbiosWalk.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "plugin/SPFirmwareVpd.h"
#include "smbios/smbios.h"

namespace spfirmwarevpd {

namespace {

using NVeltroTorvin20::smBiosClose;
using NVeltroTorvin20::smBiosGetFirst;
using NVeltroTorvin20::smBiosGetNext;
using NVeltroTorvin20::smBiosLoad;

constexpr unsigned kReadFailed = 3;
constexpr unsigned kNoMoreStructures = 5;

// Logged on every read of a walk. The host's logger takes a std::string:
// kept as strings, a read costs no new one (docs/performance.md).
const std::string kFirstReadMessage = "SMBIOSInfo::getSMBIOSInfo - Retrieving first SMBIOS structure";
const std::string kNextReadMessage = "SMBIOSInfo::getSMBIOSInfo - Retrieving the next SMBIOS structure.";
const std::string kReadFailedMessage = "SMBIOSInfo::getSMBIOSInfo - smbios read operation failed! ";

// Closes the library handle however the walk ends.
class HandleCloser {
public:
    explicit HandleCloser(void*& handle) : handle_(handle) {}
    ~HandleCloser() { smBiosClose(&handle_); }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    void*& handle_;
};

using StructureBuffer = std::array<std::uint8_t, kStructureBufferSize>;

// How many leading bytes of the buffer a read may have left non-zero: the
// structure's formatted area and its string set up to the double NUL that
// ends it; the whole buffer when no such end is found in it.
std::size_t extentOf(const StructureBuffer& buffer) {
    const std::uint8_t* const end = buffer.data() + buffer.size();
    const std::uint8_t* at =
        buffer.data() +
        std::min(std::max<std::size_t>(formattedLength(buffer.data()), FormattedArea::kHeaderSize), buffer.size());
    // String by string: a NUL ends each, and one right after it the set.
    while (at < end) {
        const auto* nul = static_cast<const std::uint8_t*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
        if (nul == nullptr || nul + 1 == end) break;
        if (nul[1] == 0) return static_cast<std::size_t>(nul + 2 - buffer.data());
        at = nul + 1;
    }
    return buffer.size();
}

}  // namespace

unsigned walkStructures(int type, const WalkMessages& messages, const StructureVisitor& visit,
                        const WalkEndVisitor& ended) {
    void* handle = nullptr;
    const unsigned loadCode = smBiosLoad(nullptr, &handle).GetNumericCode();
    if (loadCode != 0) {
        SPFirmwareVpd::log(0, messages.loadFailure + std::to_string(loadCode));
        return kStatusFailed;
    }
    StructureBuffer buffer{};
    // Bytes a read may have written; the buffer is zero past them.
    std::size_t written = 0;
    int length = kStructureBufferSize;
    {
        HandleCloser closer(handle);
        if (handle == nullptr) {
            SPFirmwareVpd::log(0,
                               "SMBIOSInfo::getSMBIOSInfo - Invalid handle to extended BIOS data area. "
                               "Unable to retrieve information from SMBIOS.");
            ended();
        } else {
            for (bool first = true;; first = false) {
                // The buffer is cleared (only what the last read wrote needs
                // it), and the capacity handed on never exceeds it, whatever
                // the library left in the length variable.
                std::fill_n(buffer.begin(), written, std::uint8_t{0});
                length = std::clamp(length, 0, kStructureBufferSize);
                unsigned code = 0;
                if (first) {
                    SPFirmwareVpd::log(3, kFirstReadMessage);
                    code = smBiosGetFirst(handle, type, buffer.data(), &length).GetNumericCode();
                } else {
                    SPFirmwareVpd::log(3, kNextReadMessage);
                    code = smBiosGetNext(handle, buffer.data(), &length).GetNumericCode();
                }
                if (code == kNoMoreStructures) {
                    SPFirmwareVpd::log(3, messages.endOfType);
                    ended();
                    break;
                }
                written = extentOf(buffer);
                if (code == kReadFailed) SPFirmwareVpd::log(3, kReadFailedMessage);
                const WalkNext next = visit(code, buffer.data());
                if (next == WalkNext::Abort) return kStatusFailed;
                if (next == WalkNext::Stop || code != 0) break;
            }
        }
    }
    SPFirmwareVpd::log(3, messages.exit);
    return kStatusOk;
}

}  // namespace spfirmwarevpd
