// The plug-in's SMBIOS walks on a raw structure table: the OEM strings
// (getType11), the BIOS elements (getBIOSstructure), the diagnostics and the
// SP firmware named in the OEM strings. The first byte chooses the machine
// type and the SP; the rest is the table, given to the library as a dump file
// with a well-formed 64-bit entry point in front.
#include <array>
#include <string>
#include <string_view>

#include "FuzzHost.h"
#include "MemoryFile.h"
#include "spdriver/AnswerLayouts.h"
#include "torvincore/PluginHost.h"

namespace {

using spfirmwarevpd::kStatusOk;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kEntryPointLength = 0x18;
constexpr std::size_t kTableOffset = 32;

// The machine types whose walks or instances follow rules of their own.
constexpr std::array<const char*, 8> kMachineTypes = {"5301", "5331", "5332", "5321", "5341", "8870", "", "5333"};

// Lays the dump out in `dump`, whose room is kept from one input to the next.
void layOutDump(const std::uint8_t* table, std::size_t size, Bytes& dump) {
    dump.assign(kTableOffset + size, 0);
    const char anchor[] = "_SM3_";
    std::copy(anchor, anchor + 5, dump.begin());
    dump[6] = kEntryPointLength;
    dump[7] = 3;
    dump[0x0A] = 1;
    for (int i = 0; i < 4; ++i) dump[0x0C + i] = static_cast<std::uint8_t>(size >> (8 * i));
    dump[0x10] = kTableOffset;
    unsigned sum = 0;
    for (std::size_t i = 0; i < kEntryPointLength; ++i) sum += dump[i];
    dump[5] = static_cast<std::uint8_t>(0x100 - sum % 0x100);
    std::copy(table, table + size, dump.begin() + kTableOffset);
}

// The nodes of a dot-command SP: each answers the BIOS and diagnostics
// records. They do not depend on the input, so they are laid out once.
const std::vector<torvin::spdriver::SimulatedNode>& dotNodes() {
    static const std::vector<torvin::spdriver::SimulatedNode> nodes = [] {
        torvin::spdriver::FirmwareVpdRecordAnswer record;
        record.buildNumber = "D6E150AUS";
        record.serialNumber = "SN00001";
        record.fileName = "BIOS.BIN";
        record.buildDate = "03/29/2010";
        const Bytes answer = torvin::spdriver::layOut(record);
        torvin::spdriver::SimulatedNode node;
        node.dot.push_back({{4, 3, 5, 1}, std::nullopt, answer, std::nullopt, 0, false});
        node.dot.push_back({{4, 3, 5, 1, 1}, std::nullopt, answer, std::nullopt, 0, false});
        return std::vector<torvin::spdriver::SimulatedNode>(3, node);
    }();
    return nodes;
}

// A dot-command SP whose nodes, as many as it has BMC nodes at most, answer
// the BIOS and diagnostics records.
torvin::spdriver::SimulatedServer server(std::uint8_t control) {
    torvin::spdriver::SimulatedServer sp;
    if ((control & 0x08) == 0) return sp;
    sp.kind = torvin::spdriver::SpKind::dot;
    sp.bmcNodes = (control >> 4) & 0x03;
    sp.qbmc = (control & 0x40) != 0;
    sp.nodes = dotNodes();
    return sp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    // One file and one path for the whole run: the host forgets the table it
    // read when the source is set, so every input is read anew.
    static spfw::fuzz::MemoryFile file;
    static const std::string path = file.path();
    static Bytes dump;
    layOutDump(data + 1, size - 1, dump);
    file.rewrite(dump.data(), dump.size());
    const spfw::fuzz::InputHost inputHost(torvin::smbios::DumpFile{path}, server(control));
    torvin::core::setMachineType(kMachineTypes[control & 0x07]);

    spfw::fuzz::Plugin plugin;
    auto* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    unsigned status = kStatusOk;
    plugin->getType11(status);
    plugin->getMachineType(status, plugin->machineType);
    plugin->getBIOSstructure(status, library, plugin.ns());
    plugin->getDiagsFirmware(status, plugin.ns(), library);
    plugin->getSPFirmwareFromSmbios(plugin.ns());

    for (const auto& [key, value] : plugin->OemStringMap) {
        spfw::fuzz::expect(key.size() < 100 && value.size() < 100, "an OEM string is longer than its buffer");
    }
    // The SMBIOS part of a BIOS element ends with BuildNumber, the SP's part
    // with SerialNumber: an element stored without either was cut short.
    const std::string_view last = library != nullptr && library->isDotcommand() ? "SerialNumber" : "BuildNumber";
    for (const auto& element : plugin.stored(spfirmwarevpd::kSystemBIOSElement)) {
        spfw::fuzz::expect(spfw::fuzz::lastPropertyName(element) == last,
                           "a BIOS element was stored before its last property");
    }
    return 0;
}
