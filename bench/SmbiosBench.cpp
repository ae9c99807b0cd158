#include "BenchHost.h"
#include "smbios/SmbiosSource.h"
#include "smbios/smbios.h"

namespace spfw::bench {
namespace {

const char* const kDump = SPFW_BENCH_SMBIOS_DUMP;

// The walks the plug-in makes, types 0 and 11, through the SMBIOS library:
// load the dump file, read every structure of each type, close.
void smbiosWalk(benchmark::State& state) {
    torvin::smbios::setSource(torvin::smbios::DumpFile{kDump});
    std::vector<unsigned char> buffer(4096);
    long read = 0;
    for (auto _ : state) {
        read = 0;
        void* handle = nullptr;
        NVeltroTorvin20::smBiosLoad(nullptr, &handle);
        for (int type : {0, 11}) {
            int length = static_cast<int>(buffer.size());
            for (auto code = NVeltroTorvin20::smBiosGetFirst(handle, type, buffer.data(), &length);
                 code.GetNumericCode() == 0; code = NVeltroTorvin20::smBiosGetNext(handle, buffer.data(), &length))
                ++read;
        }
        NVeltroTorvin20::smBiosClose(&handle);
    }
    // Types 0 and 11 hold one structure each in this table.
    if (read != 2) reportFault(std::string(kDump) + ": read " + std::to_string(read) + " structures of types 0 and 11");
    std::string problem;
    state.counters["table_structures"] =
        static_cast<double>(torvin::smbios::readAllStructures(torvin::smbios::DumpFile{kDump}, problem).size());
    state.counters["structures_read"] = static_cast<double>(read);
}
BENCHMARK(smbiosWalk)->Unit(benchmark::kMicrosecond);

// The first query for the BIOS element on a machine without an SP whose
// SMBIOS table is the dump: the OEM strings, the diagnostics and SP firmware
// fallbacks and the BIOS element, as `torvin query --smbios-dump` runs it.
void smbiosCollection(benchmark::State& state) {
    BenchHost host(std::string(R"({"format": 1, "smbios": {"dump": ")") + kDump + R"("}})");
    const ClassRequest bios = host.request({"VeltroSG_SystemBIOSElement"});
    std::size_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
        delivered = host.query(bios);
    }
    if (delivered != 1) reportFault("delivered " + std::to_string(delivered) + " BIOS elements, not 1");
}
BENCHMARK(smbiosCollection)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace spfw::bench
