#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serverinventory::linux_machine {

// The microcode revision one logical CPU runs.
struct CpuMicrocode {
    unsigned cpu = 0;     // the kernel's CPU number
    std::string version;  // as the kernel prints it: "0xf0"
};

// Each CPU's revision from sys/devices/system/cpu/cpu<n>/microcode/version
// where the kernel's microcode driver shows it, else from the "microcode"
// lines of proc/cpuinfo; in CPU order. Empty where neither shows one (most
// virtual machines).
std::vector<CpuMicrocode> readCpuMicrocode();

// The (processor, microcode) pairs of a /proc/cpuinfo text, in the order they
// appear: each block's "processor" line gives the number its later
// "microcode" line belongs to. A block without both, or whose processor is no
// number, gives nothing.
std::vector<CpuMicrocode> cpuinfoMicrocode(std::string_view cpuinfo);

}  // namespace serverinventory::linux_machine
