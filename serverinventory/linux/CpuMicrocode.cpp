/*
 * Collects the microcode revisions of the CPUs from one of two places and never mixes them: the
 * per-CPU sysfs attributes win as soon as a single one is readable, and the cpuinfo text is parsed
 * otherwise. Both paths yield the same record and share one strict number parser. A name or value
 * that is not wholly a number therefore drops out rather than passing for CPU 0.
 */
#include "linux/CpuMicrocode.h"

#include <charconv>

#include "linux/MachineText.h"

namespace serverinventory::linux_machine {

namespace {

// /proc/cpuinfo is some 1.5 KiB a CPU; this holds a few thousand.
constexpr std::size_t kMaxCpuinfoBytes = 4 * 1024 * 1024;

std::optional<unsigned> cpuNumber(std::string_view text) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must use up the whole text: "12" gives 12, while "4b" stops at the b and is
    // refused.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

}  // namespace

std::vector<CpuMicrocode> cpuinfoMicrocode(std::string_view cpuinfo) {
    std::vector<CpuMicrocode> found;
    constexpr long kNone = -1;
    long processor = kNone;
    while (!cpuinfo.empty()) {
        const std::size_t end = std::min(cpuinfo.find('\n'), cpuinfo.size());
        const std::string_view line = cpuinfo.substr(0, end);
        // The last line may lack a line end; the minimum keeps the removal within the text, so the
        // loop ends there.
        cpuinfo.remove_prefix(std::min(end + 1, cpuinfo.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // A blank line ends a block, so a later microcode line cannot be credited to the CPU
            // before it.
            if (trimmed(line).empty()) processor = kNone;
            continue;
        }
        // A CPU's block has some 27 lines, a few of them long (flags, bugs):
        // only the two that matter are copied out.
        const std::string key = trimmed(line.substr(0, colon));
        if (key != "processor" && key != "microcode") continue;
        const std::string value = trimmed(line.substr(colon + 1));
        if (key == "processor") {
            const auto number = cpuNumber(value);
            processor = number ? static_cast<long>(*number) : kNone;
        }
        if (key == "microcode" && processor != kNone && !value.empty()) {
            found.push_back(CpuMicrocode{static_cast<unsigned>(processor), value});
            // Forgotten once used, so a second microcode line in the same block adds nothing.
            processor = kNone;
        }
    }
    return found;
}

std::vector<CpuMicrocode> readCpuMicrocode() {
    const std::string cpus = "sys/devices/system/cpu";
    std::vector<CpuMicrocode> revisions;
    for (const std::string& name : entriesStartingWith(cpus, "cpu")) {
        // "cpu12" leaves "12", while "cpufreq" leaves "freq" and is skipped. The prefix filter
        // guarantees the three characters removed here.
        const auto number = cpuNumber(std::string_view(name).substr(3));
        if (!number) continue;
        if (auto version = attributeText(cpus + "/" + name + "/microcode/version")) {
            revisions.push_back(CpuMicrocode{*number, std::move(*version)});
        }
    }
    if (!revisions.empty()) return revisions;
    const auto cpuinfo = fileBytes("proc/cpuinfo", kMaxCpuinfoBytes);
    return cpuinfo ? cpuinfoMicrocode(*cpuinfo) : std::vector<CpuMicrocode>{};
}

}  // namespace serverinventory::linux_machine
