#pragma once
#include <freeipmi/freeipmi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "IpmiRequestMapping.h"
#include "PacketGuard.h"

namespace torvin::spdriver {

// One libfreeipmi context for the whole run, opened on first use. An open
// that fails is not tried again: a BMC that did not answer once costs its
// timeout once, not on every request. The context is closed (which ends the
// session with the BMC) when the object goes. A failed open and the first
// request that got no answer are reported to the host (UnreadSources.h).
class IpmiSession {
public:
    // Opens `context`; false leaves ipmi_ctx_errormsg saying why.
    using Opener = std::function<bool(ipmi_ctx_t context)>;

    // `peer` names the other end in log messages ("BMC 10.0.0.5:623 as admin");
    // `guard`, on the LAN, relays the packets and tells what a failure met.
    IpmiSession(std::string peer, Opener opener, std::shared_ptr<PacketGuard> guard = nullptr);
    ~IpmiSession();
    IpmiSession(const IpmiSession&) = delete;
    IpmiSession& operator=(const IpmiSession&) = delete;

    const std::string& peer() const { return peer_; }
    // The open context; null when it cannot be opened.
    ipmi_ctx_t context();
    // The BMC's answer; nullopt (logged) when there was none.
    std::optional<IpmiResponse> send(const IpmiRequest& request);
    // For a walk of many requests that the IPMI library sends itself: the
    // next one starts here (PacketGuard::beginRequest).
    void beginRequest();
    // "what: REASON": why the open context's last request failed, with what
    // the guard saw.
    std::string reasonOf(const std::string& what) const { return reasonOf(what, context_); }

private:
    enum class State { unopened, open, failed };

    // The library's reason, with what the guard saw where it saw more.
    std::string reasonOf(const std::string& what, ipmi_ctx_t context) const;

    std::string peer_;
    Opener opener_;
    std::shared_ptr<PacketGuard> guard_;
    ipmi_ctx_t context_ = nullptr;
    State state_ = State::unopened;
    bool sendFailureReported_ = false;
};

}  // namespace torvin::spdriver
