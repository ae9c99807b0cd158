#include "smbios/SmbiosWalk.h"

#include <vector>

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

// Logged on every read: made once, not once a read.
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

}  // namespace

unsigned walkStructures(int type, const WalkMessages& messages, StructureVisitor visit, WalkEndVisitor ended) {
    void* handle = nullptr;
    const unsigned loadCode = smBiosLoad(nullptr, &handle).GetNumericCode();
    if (loadCode != 0) {
        SPFirmwareVpd::log(0, messages.loadFailure + std::to_string(loadCode));
        return kStatusFailed;
    }
    std::vector<std::uint8_t> buffer(kStructureBufferSize);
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
                // The whole buffer is cleared, and the capacity handed on never
                // exceeds it, whatever the library left in the length variable.
                std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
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
