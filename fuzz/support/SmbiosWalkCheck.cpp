#include "SmbiosWalkCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzHost.h"
#include "smbios/smbios.h"

namespace spfw::fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Walks one type with `buffer` and compares each successful read, as it
// comes, with the next structure of that type that fits.
void checkWalk(void* handle, int type, Bytes& buffer, std::size_t bound,
               std::span<const torvin::smbios::StructureView> table) {
    const std::size_t capacity = buffer.size();
    // Refilled before every read: what an earlier read left must not pass for
    // this one, and a read writes nothing behind the structure it delivers.
    constexpr std::uint8_t kUnwritten = 0xA5;
    const auto refill = [&] { std::fill(buffer.begin(), buffer.end(), kUnwritten); };
    refill();
    int length = static_cast<int>(capacity);
    auto wanted = table.begin();
    const auto nextWanted = [&] {
        while (wanted != table.end() && (wanted->type() != type || wanted->bytes.size() > capacity)) ++wanted;
    };
    nextWanted();
    std::size_t reads = 0;
    unsigned code = NVeltroTorvin20::smBiosGetFirst(handle, type, buffer.data(), &length).GetNumericCode();
    for (std::size_t step = 0; code != NVeltroTorvin20::eTorvinNoMoreData; ++step) {
        expect(step <= bound, [&] { return "the walk of type " + std::to_string(type) + " does not end"; });
        expect(length == static_cast<int>(capacity), "a read changed the buffer length");
        if (code == NVeltroTorvin20::eTorvinSuccess) {
            expect(wanted != table.end(), [&] {
                return "the walk of type " + std::to_string(type) + " gave more than the " + std::to_string(reads) +
                       " structures the table holds";
            });
            const std::span<const std::uint8_t> want = wanted->bytes;
            expect(std::equal(want.begin(), want.end(), buffer.begin()), "a read differs from its structure");
            expect(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(want.size()), buffer.end(),
                               [](std::uint8_t b) { return b == kUnwritten; }),
                   "a read wrote behind its structure");
            ++reads;
            ++wanted;
            nextWanted();
        }
        refill();
        code = NVeltroTorvin20::smBiosGetNext(handle, buffer.data(), &length).GetNumericCode();
    }
    expect(wanted == table.end(), [&] {
        return "the walk of type " + std::to_string(type) + " gave " + std::to_string(reads) +
               " structures, the table holds more";
    });
}

}  // namespace

void checkWalks(std::span<const torvin::smbios::StructureView> table, std::size_t entries) {
    void* handle = nullptr;
    const unsigned code = NVeltroTorvin20::smBiosLoad(nullptr, &handle).GetNumericCode();
    if (code != 0 || handle == nullptr) {
        expect(handle == nullptr, "a failed load handed out a handle");
        expect(table.empty(), "the table holds structures, but loading gave none");
        return;
    }
    Bytes probe(8);
    int length = static_cast<int>(probe.size());
    expect(NVeltroTorvin20::smBiosGetNext(handle, probe.data(), &length).GetNumericCode() ==
               NVeltroTorvin20::eTorvinInvalidArgument,
           "a next read before the first read succeeded");

    std::set<int> types;
    for (const auto& s : table) types.insert(s.type());
    for (int missing = 0; missing < 256; ++missing) {
        if (types.insert(missing).second) break;
    }
    // Every entry yields at most one read, a broken table one failed read more.
    const std::size_t bound = entries + 1;
    // Exactly their size on the heap, so that a write past them is caught;
    // kept for every input, as an allocation of 4 KiB costs more than a walk.
    static std::array<Bytes, 2> buffers{Bytes(4096), Bytes(16)};
    for (const int type : types) {
        for (Bytes& buffer : buffers) checkWalk(handle, type, buffer, bound, table);
    }
    NVeltroTorvin20::smBiosClose(&handle);
    expect(handle == nullptr, "closing left the handle set");
}

}  // namespace spfw::fuzz
