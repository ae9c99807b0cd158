#pragma once
// The library's IPMI through FreeIPMI lives in a module of its own
// (libspdriver_freeipmi.so beside the library), loaded on the first use of
// IPMI: a run that uses none maps neither the module nor libfreeipmi and the
// libraries libfreeipmi needs.
#include <functional>
#include <memory>
#include <string>

#include "Backend.h"
#include "spdriver/BmcConnection.h"

namespace torvin::spdriver {

// Puts IPMI in front of the backend configured before, which answers
// everything else.
using BackendWrapper = std::function<std::unique_ptr<Backend>(std::unique_ptr<Backend> other)>;

struct IpmiModule {
    // useBmc's work up to the wrapping: checks the user name, reads the
    // password, registers the VeltroSG_IPMIFRU neighbour provider. Throws
    // BmcConfigError before anything is registered.
    BackendWrapper (*bmc)(const BmcConnection& connection);
    // IPMI requests through the kernel's IPMI device node.
    std::unique_ptr<Backend> (*device)(std::unique_ptr<Backend> other, const std::string& deviceNode);
};

// The file name of the module and the name of its one exported function,
// which returns the module's IpmiModule.
inline constexpr const char* kIpmiModuleFile = "libspdriver_freeipmi.so";
inline constexpr const char* kIpmiModuleEntry = "torvin_spdriver_ipmi_module";
using IpmiModuleEntry = const IpmiModule* (*)();

}  // namespace torvin::spdriver
