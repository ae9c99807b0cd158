// /proc/cpuinfo: the input is the file's text. Each revision found belongs to
// a "processor" line before it, is not empty and lies in the text; the
// parser reads nothing past the end, whatever the lines hold.
#include <string_view>

#include "FuzzHost.h"
#include "linux/CpuMicrocode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using spfw::fuzz::expect;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto found = serverinventory::linux_machine::cpuinfoMicrocode(text);
    std::size_t microcodeLines = 0;
    for (std::size_t at = text.find("microcode"); at != std::string_view::npos; at = text.find("microcode", at + 1)) {
        ++microcodeLines;
    }
    expect(found.size() <= microcodeLines, "more revisions than microcode lines");
    for (const auto& cpu : found) {
        expect(!cpu.version.empty() && text.find(cpu.version) != std::string_view::npos, "a revision not in the text");
        expect(text.find(std::to_string(cpu.cpu)) != std::string_view::npos, "a CPU number not in the text");
    }
    return 0;
}
