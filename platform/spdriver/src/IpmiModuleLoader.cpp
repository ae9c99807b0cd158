#include "IpmiModuleLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace torvin::spdriver {

namespace {

std::filesystem::path moduleBesideThisLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ipmiModule), &info) == 0 || info.dli_fname == nullptr) {
        throw IpmiModuleMissing("IPMI: cannot tell where the SP library was loaded from, so not where " +
                                std::string(kIpmiModuleFile) + " is");
    }
    return (std::filesystem::path(info.dli_fname).parent_path() / kIpmiModuleFile).lexically_normal();
}

const IpmiModule& load() {
    const std::filesystem::path file = moduleBesideThisLibrary();
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        throw IpmiModuleMissing("IPMI: the SP library's FreeIPMI module " + file.string() + " is missing");
    }
    // Kept for the rest of the run: the backends and providers it made live
    // as long as the process.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw IpmiModuleMissing("IPMI goes through FreeIPMI, which cannot be loaded: " +
                                std::string(reason != nullptr ? reason : file.string()) +
                                " (install FreeIPMI's libfreeipmi)");
    }
    const auto entry = reinterpret_cast<IpmiModuleEntry>(dlsym(handle, kIpmiModuleEntry));
    const IpmiModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr) {
        throw IpmiModuleMissing("IPMI: " + file.string() + " is not the FreeIPMI module of this SP library");
    }
    return *module;
}

}  // namespace

const IpmiModule& ipmiModule() {
    // A load that failed throws out of the initialisation, which the next
    // call tries again.
    static const IpmiModule& module = load();
    return module;
}

}  // namespace torvin::spdriver
