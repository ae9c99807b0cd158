#include "IpmiModuleLoader.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <filesystem>
#include <string>

namespace torvin::spdriver {

namespace {

// The folder that holds the module: the SP library's own, or, where a
// program carries the library's code (torvin on Linux), the program's folder
// of private libraries.
std::filesystem::path moduleFolder() {
    Dl_info ours{};
    if (dladdr(reinterpret_cast<const void*>(&ipmiModule), &ours) == 0 || ours.dli_fname == nullptr) {
        throw IpmiModuleMissing("IPMI: cannot tell where the SP library was loaded from, so not where " +
                                std::string(kIpmiModuleFile) + " is");
    }
    Dl_info program{};
    const void* programHeaders = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    if (dladdr(programHeaders, &program) == 0 || program.dli_fbase != ours.dli_fbase) {
        return std::filesystem::path(ours.dli_fname).parent_path();
    }
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throw IpmiModuleMissing("IPMI: cannot tell where this program lies, so not where " +
                                std::string(kIpmiModuleFile) + " is: " + ec.message());
    }
    return executable.parent_path() / SPDRIVER_PROGRAM_LIBRARY_DIR;
}

const IpmiModule& load() {
    const std::filesystem::path file = (moduleFolder() / kIpmiModuleFile).lexically_normal();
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
