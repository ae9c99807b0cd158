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

// The four characters hold two hex digits, the h and the terminating null: 44 gives "2Ch".
std::string hexByte(std::uint8_t value) {
    std::array<char, 4> text{};
    std::snprintf(text.data(), text.size(), "%02Xh", value);
    return text.data();
}

}  // namespace

IpmiSession::IpmiSession(std::string peer, Opener opener, std::shared_ptr<PacketGuard> guard)
    : peer_(std::move(peer)), opener_(std::move(opener)), guard_(std::move(guard)) {}

// Reads the error the context holds now, so call it straight after the failed call, before the
// context is used again.
std::string IpmiSession::reasonOf(const std::string& what, ipmi_ctx_t context) const {
    const int error = ipmi_ctx_errnum(context);
    // The library can end a failed exchange without an error of its own.
    std::string reason = error == IPMI_ERR_SUCCESS ? std::string("no reason given by the IPMI library")
                                                   : std::string(ipmi_ctx_errormsg(context));
    if (error == IPMI_ERR_SESSION_TIMEOUT || error == IPMI_ERR_CONNECTION_TIMEOUT)
        reason = "no valid answer within 2 s";
    const std::string seen = guard_ ? guard_->account() : std::string();
    // A BMC that sent garbage leads the library to guess ("password invalid",
    // "invalid parameters"): what the guard saw comes first.
    return what + ": " + (seen.empty() ? reason : seen + " (the IPMI library: " + reason + ")");
}

IpmiSession::~IpmiSession() {
    if (context_ == nullptr) return;
    // After a failed open the context exists but has no session, so it is destroyed without a
    // close.
    if (state_ == State::open) ipmi_ctx_close(context_);
    ipmi_ctx_destroy(context_);
}

ipmi_ctx_t IpmiSession::context() {
    if (state_ == State::unopened) {
        state_ = State::failed;
        context_ = ipmi_ctx_create();
        if (context_ == nullptr) throw std::bad_alloc();
        beginRequest();
        const bool opened = opener_(context_);
        // The opener holds what it needs only for the one attempt.
        opener_ = nullptr;
        if (!opened) {
            const std::string reason = reasonOf("cannot open", context_);
            core::logLibraryMessage("spdriver", 1, peer_ + ": " + reason);
            reportUnreadSource(peer_, reason);
            return nullptr;
        }
        state_ = State::open;
        core::logLibraryMessage("spdriver", 3, peer_ + ": open");
    }
    return state_ == State::open ? context_ : nullptr;
}

void IpmiSession::beginRequest() {
    if (guard_) guard_->beginRequest();
}

std::optional<IpmiResponse> IpmiSession::send(const IpmiRequest& request) {
    ipmi_ctx_t open = context();
    if (open == nullptr) return std::nullopt;
    std::vector<std::uint8_t> raw(1 + request.data.size());
    raw[0] = request.command;
    std::copy(request.data.begin(), request.data.end(), raw.begin() + 1);
    std::array<std::uint8_t, kMaxRawResponse> answer{};
    beginRequest();
    const int got = ipmi_cmd_raw(open, request.lun, request.netFn, raw.data(), static_cast<unsigned>(raw.size()),
                                 answer.data(), static_cast<unsigned>(answer.size()));
    const std::string what = "NetFn " + hexByte(request.netFn) + " command " + hexByte(request.command);
    if (got < 0) {
        const std::string reason = reasonOf(what + " failed", open);
        core::logLibraryMessage("spdriver", 1, peer_ + ": " + reason);
        // The first lost answer says enough; the run's later requests fail alike.
        if (!sendFailureReported_) reportUnreadSource(peer_, reason);
        sendFailureReported_ = true;
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(got);
    std::optional<IpmiResponse> response;
    if (length <= answer.size()) response = responseFromAnswer(request, std::span(answer.data(), length));
    if (!response) {
        core::logLibraryMessage("spdriver", 1,
                                peer_ + ": " + what + ": malformed answer of " + std::to_string(length) + " bytes");
    }
    return response;
}

}  // namespace torvin::spdriver
