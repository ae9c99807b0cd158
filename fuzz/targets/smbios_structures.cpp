// The SMBIOS library walking a table given structure by structure, as a
// profile gives it: each entry is a byte 0xFE (a read failing with code 3),
// 0xFF (a read ending the walk with code 5) or anything else followed by a
// part holding one structure. The walks must give the well-formed structures
// up to the first broken entry or the first read that ends the walk.
#include "FuzzHost.h"
#include "FuzzInput.h"
#include "SmbiosWalkCheck.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A header, a formatted area within the bytes, and a string set whose first
// double NUL closes the bytes exactly.
bool wellFormed(const Bytes& s) {
    if (s.size() < 4 || s[1] < 4 || s[1] > s.size()) return false;
    for (std::size_t i = s[1]; i + 1 < s.size(); ++i) {
        if (s[i] == 0 && s[i + 1] == 0) return i + 2 == s.size();
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    torvin::smbios::Structures source;
    std::vector<torvin::smbios::RawStructure> reachable;
    bool ended = false;
    while (!input.atEnd()) {
        const std::uint8_t kind = input.byte();
        if (kind == 0xFE || kind == 0xFF) {
            source.entries.emplace_back(torvin::smbios::ReadCode{kind == 0xFE ? 3 : 5});
            ended = ended || kind == 0xFF;
            continue;
        }
        Bytes bytes = input.part();
        ended = ended || !wellFormed(bytes);
        if (!ended) reachable.push_back({bytes});
        source.entries.emplace_back(std::move(bytes));
    }
    const std::size_t entries = source.entries.size();
    const spfw::fuzz::InputHost inputHost(std::move(source));
    spfw::fuzz::checkWalks(std::vector<torvin::smbios::StructureView>(reachable.begin(), reachable.end()), entries);
    return 0;
}
