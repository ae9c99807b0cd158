/*
 * Passes each library call to the active backend and records the outcome in the trace. Pointers
 * and sizes from the caller are turned into spans here, so a backend gets bounded buffers; a call
 * whose required pointers are null fails without reaching it. The backend is looked up anew on
 * each call, so the one library object keeps no state of its own.
 */
#include "spdriver/SPLibrary.h"

#include <algorithm>

#include "Backend.h"
#include "TraceLog.h"

// The front of the library: checks what the caller hands in, lets the active
// backend answer, and records every call.

namespace NVeltroTorvin20 {

namespace {

using torvin::spdriver::activeBackend;
using torvin::spdriver::recordCall;
using Bytes = std::vector<std::uint8_t>;

// Hands the result back unchanged, so that a query can be recorded and returned in one expression.
bool recordQuery(const char* call, bool result) {
    recordCall({call, -1, {}, {}, result, {}});
    return result;
}

// Only a count of 1 or more is recorded as a success: 0 and -1 both show as failed, though the
// caller still gets the number itself.
int recordCount(const char* call, int count, Bytes path = {}) {
    recordCall({call, -1, std::move(path), {}, count >= 1, {}});
    return count;
}

Bytes copyOf(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// A null list becomes an empty span. Any other pointer must have room for `kDotCommandListSize`
// bytes, as no size comes with it.
std::span<std::uint8_t> listBuffer(std::uint8_t* list) {
    if (list == nullptr) return {};
    return {list, static_cast<std::size_t>(SPLibrary::kDotCommandListSize)};
}

torvin::spdriver::DotCommandLists lists(std::uint8_t* list1, std::uint8_t* list2, std::uint8_t* list3) {
    return {listBuffer(list1), listBuffer(list2), listBuffer(list3)};
}

}  // namespace

// The backend is asked only for number 0. The pointer is to a static object, so the caller must
// not delete it, and a null result is recorded as a failed call.
SPLibrary* SPLibrary::GetSplibraryInstance(int which) {
    static SPLibrary library;
    // There is one library; no other number names one.
    SPLibrary* result = which == 0 && activeBackend().hasLibrary() ? &library : nullptr;
    recordQuery("GetSplibraryInstance", result != nullptr);
    return result;
}

bool SPLibrary::isDotcommand() { return recordQuery("isDotcommand", activeBackend().isDotcommand()); }
bool SPLibrary::checkSPComm() { return recordQuery("checkSPComm", activeBackend().checkSPComm()); }
bool SPLibrary::isOsric() { return recordQuery("isOsric", activeBackend().isOsric()); }
bool SPLibrary::isPellStop() { return recordQuery("isPellStop", activeBackend().isPellStop()); }
bool SPLibrary::isRooklibrary() { return recordQuery("isRooklibrary", activeBackend().isRooklibrary()); }
bool SPLibrary::IsBMCMachine() { return recordQuery("IsBMCMachine", activeBackend().IsBMCMachine()); }
bool SPLibrary::IsIPMIDriversPresent() {
    return recordQuery("IsIPMIDriversPresent", activeBackend().IsIPMIDriversPresent());
}
bool SPLibrary::IsQBMCMachine() { return recordQuery("IsQBMCMachine", activeBackend().IsQBMCMachine()); }
int SPLibrary::discoverSPs() { return recordCount("discoverSPs", activeBackend().discoverSPs()); }
int SPLibrary::GetNumberBMCNode() { return recordCount("GetNumberBMCNode", activeBackend().GetNumberBMCNode()); }

bool SPLibrary::sendDotCommand(dotCmd* command, std::uint8_t* answer, int* length, int node, int answerSize) {
    bool ok = false;
    if (command != nullptr && answer != nullptr && length != nullptr) {
        // A negative size becomes an empty buffer; cast directly to `std::size_t` it would turn
        // into a huge one.
        const std::span<std::uint8_t> buffer(answer, static_cast<std::size_t>(std::max(answerSize, 0)));
        ok = activeBackend().sendDotCommand(*command, node, buffer, *length);
    }
    // Checked only after the backend has answered, so switching the trace off saves the copies
    // below but leaves the send and its result the same.
    if (!torvin::spdriver::dotCommandsAreTraced()) return ok;
    recordCall({"sendDotCommand",
                node,
                command ? copyOf(command->path()) : Bytes{},
                command ? copyOf(command->data()) : Bytes{},
                ok,
                {}});
    return ok;
}

bool SPLibrary::buildDotCommandList(std::uint8_t* list1, std::uint8_t* list2, std::uint8_t* list3) {
    return recordQuery("buildDotCommandList", activeBackend().buildDotCommandList(lists(list1, list2, list3)));
}

int SPLibrary::getComponentdotCmdList(std::uint8_t* path, int pathLength, std::uint8_t* list1, std::uint8_t* list2,
                                      std::uint8_t* list3) {
    // A component is named by its first four path elements.
    constexpr std::size_t kComponentElements = 4;
    // Copied into a vector so that a null path or a length of 0 or less becomes an empty path,
    // which then takes the -1 branch below.
    const Bytes given = path != nullptr && pathLength > 0 ? Bytes(path, path + pathLength) : Bytes{};
    // A shorter path never reaches the backend, which may read four elements unchecked: a
    // `pathLength` of 3 gives -1. It also leaves the simulated backend's per-component query count
    // where it was.
    const int count = given.size() < kComponentElements
                          ? -1
                          : activeBackend().getComponentdotCmdList(given, lists(list1, list2, list3));
    return recordCount("getComponentdotCmdList", count, given);
}

bool SPLibrary::sendIPMICommand(std::uint8_t* buffer, int* length, int size, bool flag) {
    bool ok = false;
    Bytes request, answer;
    // A negative size is refused here, which also keeps the lower bound of both clamps from
    // exceeding the upper one.
    if (buffer != nullptr && length != nullptr && size >= 0) {
        const std::span<std::uint8_t> whole(buffer, static_cast<std::size_t>(size));
        // The request is what *length says on entry, within the buffer.
        const std::size_t requestLength = static_cast<std::size_t>(std::clamp(*length, 0, size));
        // Request and answer share the buffer, so the request is copied for the trace before the
        // backend writes over it. With a size of 256, a `*length` of 300 is taken as 256 and one
        // of -1 as 0.
        request.assign(buffer, buffer + requestLength);
        ok = activeBackend().sendIPMICommand(whole, requestLength, *length, flag);
        // `*length` now holds what the backend reported; the clamp keeps this copy inside the
        // buffer even if that is more than `size`.
        if (ok) answer.assign(buffer, buffer + std::clamp(*length, 0, size));
    }
    recordCall({"sendIPMICommand", -1, {}, std::move(request), ok, std::move(answer)});
    return ok;
}

// `answer` must have room for `kOsricAnswerSize` bytes: the fixed-size span is made from the bare
// pointer, and no size is passed to check it against. The trace keeps the header and data sent,
// not the answer.
bool SPLibrary::sendOsricCommand(OsricCmd* command, int* length, std::uint8_t* answer) {
    bool ok = false;
    if (command != nullptr && length != nullptr && answer != nullptr) {
        ok = activeBackend().sendOsricCommand(
            *command, std::span<std::uint8_t, kOsricAnswerSize>(answer, kOsricAnswerSize), *length);
    }
    recordCall(
        {"sendOsricCommand", -1, command ? command->header() : Bytes{}, command ? command->data() : Bytes{}, ok, {}});
    return ok;
}

}  // namespace NVeltroTorvin20
