#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "smbios/FormattedArea.h"

namespace spfirmwarevpd {

// Every structure is read into a buffer of this size.
constexpr int kStructureBufferSize = 4096;

// What one walk writes to the log besides the messages all walks share.
struct WalkMessages {
    std::string loadFailure;  // followed by the library's code in decimal
    std::string endOfType;
    std::string exit;
};

// What a collector tells the walk after a read.
enum class WalkNext {
    Read,   // read the next structure, if the last read succeeded
    Stop,   // end the walk normally
    Abort,  // a host step failed: end the walk with kStatusFailed, no exit message
};

// Handles one read. `code` is the library's code (never the end code 5);
// `structure` is the whole buffer, zeroed before the read, so a failed read
// shows a structure of length 0.
using StructureVisitor = std::function<WalkNext(unsigned code, const std::uint8_t* structure)>;
// Called when the walk ends without a structure to hand on: a null handle, or
// no more structures of the type.
using WalkEndVisitor = std::function<void()>;

// Walks the structures of `type`. Returns kStatusFailed when the library
// cannot be loaded or the visitor aborted, else kStatusOk. The handle is
// closed on every way out, exceptions included.
unsigned walkStructures(int type, const WalkMessages& messages, const StructureVisitor& visit,
                        const WalkEndVisitor& ended);

using FormattedArea = NVeltroTorvin20::SmbiosFormattedArea;

inline std::uint8_t formattedLength(const std::uint8_t* structure) { return structure[1]; }

// The formatted area of the structure a walk hands on; nullopt when it is not
// even the 4-byte header (a failed read leaves the buffer zeroed).
inline std::optional<FormattedArea> formattedArea(const std::uint8_t* structure) {
    return FormattedArea::at(std::span<const std::uint8_t>(structure, kStructureBufferSize));
}

// The `Size` bytes after the formatted area, where they lie in the structure
// buffer. The length byte is at most 255, so the window lies inside the
// buffer for any length.
template <std::size_t Size>
std::span<const std::uint8_t, Size> stringWindow(const std::uint8_t* structure) {
    static_assert(255 + Size <= kStructureBufferSize, "string window must fit the structure buffer");
    return std::span<const std::uint8_t, Size>(structure + formattedLength(structure), Size);
}

}  // namespace spfirmwarevpd
