/*
 * Owns one libfreeipmi context and runs raw commands over it. Each send goes through context(),
 * which opens the connection on the first call and afterwards only reports the outcome, so callers
 * need no separate open step. Failures are logged and come back as null or nullopt.
 */
#include "IpmiSession.h"

#include <array>
#include <cstdio>
#include <new>

#include "UnreadSourceReport.h"
#include "torvincore/Log.h"

namespace torvin::spdriver {

namespace {

// The longest IPMI message: command, completion code and data.
constexpr std::size_t kMaxRawResponse = 256;

std::string hexByte(std::uint8_t value) {
    // Two digits, the h and the terminating NUL fill the four bytes exactly: 0x2C gives "2Ch".
    std::array<char, 4> text{};
    std::snprintf(text.data(), text.size(), "%02Xh", value);
    return text.data();
}

}  // namespace

IpmiSession::IpmiSession(std::string peer, Opener opener) : peer_(std::move(peer)), opener_(std::move(opener)) {}

IpmiSession::~IpmiSession() {
    if (context_ == nullptr) return;
    // A context whose open failed is still destroyed, but only an opened one is closed first.
    if (state_ == State::open) ipmi_ctx_close(context_);
    ipmi_ctx_destroy(context_);
}

ipmi_ctx_t IpmiSession::context() {
    if (state_ == State::unopened) {
        // Marked failed before anything can throw, so an exception from creation or the opener
        // also counts as the one attempt.
        state_ = State::failed;
        context_ = ipmi_ctx_create();
        if (context_ == nullptr) throw std::bad_alloc();
        const bool opened = opener_(context_);
        // The opener holds what it needs only for the one attempt.
        opener_ = nullptr;
        if (!opened) {
            const std::string reason = std::string("cannot open: ") + ipmi_ctx_errormsg(context_);
            core::logLibraryMessage("spdriver", 1, peer_ + ": " + reason);
            reportUnreadSource(peer_, reason);
            return nullptr;
        }
        state_ = State::open;
        core::logLibraryMessage("spdriver", 3, peer_ + ": open");
    }
    return state_ == State::open ? context_ : nullptr;
}

std::optional<IpmiResponse> IpmiSession::send(const IpmiRequest& request) {
    ipmi_ctx_t open = context();
    if (open == nullptr) return std::nullopt;
    // The library takes the LUN and network function as separate arguments, so the raw bytes are
    // the command followed by the data; a request without data is one byte long.
    std::vector<std::uint8_t> raw(1 + request.data.size());
    raw[0] = request.command;
    std::copy(request.data.begin(), request.data.end(), raw.begin() + 1);
    std::array<std::uint8_t, kMaxRawResponse> answer{};
    const int got = ipmi_cmd_raw(open, request.lun, request.netFn, raw.data(), static_cast<unsigned>(raw.size()),
                                 answer.data(), static_cast<unsigned>(answer.size()));
    const std::string what = "NetFn " + hexByte(request.netFn) + " command " + hexByte(request.command);
    if (got < 0) {
        const std::string reason = what + " failed: " + ipmi_ctx_errormsg(open);
        core::logLibraryMessage("spdriver", 1, peer_ + ": " + reason);
        // The first lost answer says enough; the run's later requests fail alike.
        if (!sendFailureReported_) reportUnreadSource(peer_, reason);
        sendFailureReported_ = true;
        return std::nullopt;
    }
    // The answer starts with the command it answers and its completion code.
    const auto length = static_cast<std::size_t>(got);
    // The length is tested first, so that bytes 0 and 1 are known to be part of the answer before
    // they are used.
    if (length < 2 || length > answer.size() || answer[0] != request.command) {
        core::logLibraryMessage("spdriver", 1, peer_ + ": " + what + ": malformed answer of " + std::to_string(length) + " bytes");
        return std::nullopt;
    }
    // A nonzero completion code is still an answer and is left to the caller. Five bytes received
    // give the code from byte 1 and three data bytes; two give no data.
    return IpmiResponse{answer[1], {answer.begin() + 2, answer.begin() + static_cast<std::ptrdiff_t>(length)}};
}

}  // namespace torvin::spdriver
