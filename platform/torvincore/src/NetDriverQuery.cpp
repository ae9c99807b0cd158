/*
 * Asks the Linux kernel for a network interface's driver details through an ethtool ioctl on a
 * throwaway socket, and sorts the outcome into ok, absent or unreadable. Other systems get a
 * version that answers absent.
 */
#include "NetDriverQuery.h"

#if defined(__linux__)
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace torvin::core {

using NVeltroTorvin20::EMachineStatus;

#if defined(__linux__)

namespace {

// A text of the answer: a fixed field, NUL-terminated when shorter.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its end without a NUL is not read past.
    return std::string(field, strnlen(field, N));
}

RecordedNetDriver unreadable(EMachineStatus& status, const std::string& why) {
    status = EMachineStatus::unreadable;
    RecordedNetDriver answer;
    answer.error = why;
    return answer;
}

}  // namespace

RecordedNetDriver queryNetDriver(const std::string& name, EMachineStatus& status) {
    status = EMachineStatus::absent;
    // The name must leave room for its NUL: memcpy below copies none and relies on the zeroed
    // request to end it.
    if (name.empty() || name.size() >= IFNAMSIZ || name.find('/') != std::string::npos) return {};
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return unreadable(status, std::string("cannot open a socket: ") + std::strerror(errno));
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, name.data(), name.size());
    request.ifr_data = reinterpret_cast<char*>(&info);
    const int rc = ::ioctl(fd, SIOCETHTOOL, &request);
    // Saved before close(), which may change errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        // No such interface, or a driver that does not answer this request, counts as absent and
        // not as an error.
        if (error == ENODEV || error == EOPNOTSUPP || error == ENXIO) return {};
        return unreadable(status, std::strerror(error));
    }
    status = EMachineStatus::ok;
    return RecordedNetDriver{fieldText(info.driver), fieldText(info.version), fieldText(info.fw_version),
                             fieldText(info.bus_info), std::nullopt};
}

#else

RecordedNetDriver queryNetDriver(const std::string&, EMachineStatus& status) {
    status = EMachineStatus::absent;
    return {};
}

#endif

}  // namespace torvin::core
