#pragma once
#include <cstdint>
#include <vector>

#include "spdriver/SPLibrary.h"
#include "spdriver/SimulatedServer.h"

namespace spfw::test {

using Bytes = std::vector<std::uint8_t>;
using NVeltroTorvin20::SPLibrary;

// Bytes the caller's buffer holds before a call; a byte still holding it was
// not written.
constexpr std::uint8_t kUntouched = 0xCC;
// Bytes after the answer size the caller gives; none may change.
constexpr std::size_t kCanary = 32;
// What *length holds before a call, to see whether the library set it.
constexpr int kLengthBefore = -7777;

inline SPLibrary& library() { return *SPLibrary::GetSplibraryInstance(0); }

struct DotReply {
    bool ok = false;
    int length = kLengthBefore;
    Bytes buffer;  // answerSize bytes, then kCanary more
};

// Sends one dot command as the plug-in does: kind 2, and for a request
// without data a pointer to one zero byte with data length 0.
inline DotReply sendDot(int node, const Bytes& path, const Bytes& data = {}, int answerSize = 2048) {
    const std::uint8_t zero = 0;
    NVeltroTorvin20::dotCmd command(2, static_cast<int>(path.size()), static_cast<int>(data.size()), path.data(),
                                    data.empty() ? &zero : data.data());
    DotReply reply;
    reply.buffer.assign(static_cast<std::size_t>(answerSize > 0 ? answerSize : 0) + kCanary, kUntouched);
    reply.ok = library().sendDotCommand(&command, reply.buffer.data(), &reply.length, node, answerSize);
    return reply;
}

inline torvin::spdriver::DotEntry entry(Bytes path, Bytes answer) {
    torvin::spdriver::DotEntry e;
    e.path = std::move(path);
    e.answer = std::move(answer);
    return e;
}

// A dot server with one node answering `entries`.
inline torvin::spdriver::SimulatedServer oneNode(std::vector<torvin::spdriver::DotEntry> entries) {
    torvin::spdriver::SimulatedServer server;
    server.kind = torvin::spdriver::SpKind::dot;
    server.nodes.push_back({std::move(entries), {}});
    return server;
}

}  // namespace spfw::test
