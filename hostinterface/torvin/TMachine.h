#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "torvin/Export.h"

namespace NVeltroTorvin20 {

// What a plug-in reads of the machine beside SMBIOS and the SP: files below
// the machine's root (sys/, proc/) and the network drivers' own information.
// The host serves them from this machine (below the root it was given), from
// a profile, or not at all (then everything is absent), and records what a
// live run read so that a capture can replay it.
//
// A file or interface that does not exist is absent, which is no fault. One
// that exists and cannot be read is unreadable: the host reports it to its
// user as a source it could not read, so the plug-in only leaves it out.
enum class EMachineStatus { ok, absent, unreadable };

struct TMachineFile {
    EMachineStatus status = EMachineStatus::absent;
    std::string bytes;  // as read, at most the size asked for
};

struct TMachineFolder {
    EMachineStatus status = EMachineStatus::absent;
    std::vector<std::string> names;  // sorted; no "." or ".."
};

// A network interface's driver information (the ethtool GDRVINFO answer),
// each text without its padding.
struct TNetDriverInfo {
    EMachineStatus status = EMachineStatus::absent;
    std::string driver;
    std::string version;
    std::string firmwareVersion;
    std::string busInfo;
};

class TORVINCORE_API TMachine {
public:
    // The most ReadFile gives of one file, whatever is asked for.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    // `path` is relative to the machine's root, its steps separated by '/'
    // ("sys/class/nvme/nvme0/firmware_rev"); a path that is absolute, empty
    // or holds an empty, "." or ".." step names nothing and is absent. The
    // file must be a regular file (a FIFO or a device is unreadable, never
    // waited on); at most maxBytes of it are read. An attribute whose read
    // the kernel refuses for want of a value (EINVAL, ENODATA) is absent.
    static TMachineFile ReadFile(const std::string& path, std::size_t maxBytes);

    // The names in a folder below the machine's root, by the same rules.
    static TMachineFolder ListFolder(const std::string& path);

    // The driver information of the network interface `name` ("eth0"). An
    // interface whose driver gives none (the loopback) is absent.
    static TNetDriverInfo NetDriverInfo(const std::string& name);
};

}  // namespace NVeltroTorvin20
