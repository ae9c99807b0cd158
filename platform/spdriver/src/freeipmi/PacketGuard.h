#pragma once
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AnswerFilter.h"
#include "CipherSuiteCheck.h"
#include "spdriver/BmcConnection.h"

namespace torvin::spdriver {

// Stands between libfreeipmi and a BMC on the LAN: the library talks to a
// loopback socket of the guard, which passes its packets on to the BMC and
// passes back only answers that are well-formed RMCP/RMCP+ messages, each
// once (AnswerFilter), to the library's socket alone: the first to send to
// the guard; what other programs send it is dropped. An empty, truncated, oversize, duplicated or replayed
// datagram is counted and dropped, so the library waits for its
// retransmission timeout instead of answering garbage at line rate. Each
// request the library sends (a step of the session's set-up, the read of one
// SDR record or one piece of FRU data) may take kMaxPacketsPerRequest
// packets, its first and its retransmissions: the count starts again with
// every answer passed back and with beginRequest. A walk of many requests is
// never cut, whatever its length; a BMC that gives no valid answer gets at
// most that many packets. An Open Session Response that takes other
// algorithms than the library proposed is dropped too (CipherSuiteCheck).
// The counts let a failure say what happened.
class PacketGuard {
public:
    // Far above the retransmissions of one request within the session
    // timeout (four or five).
    static constexpr unsigned kMaxPacketsPerRequest = 48;

    struct Counts {
        unsigned sent = 0;        // packets passed on to the BMC
        unsigned held = 0;        // packets of the library not sent: over a bound
        unsigned answers = 0;     // answers passed back
        unsigned malformed = 0;   // answers dropped: not an RMCP message of this path
        unsigned repeated = 0;    // answers dropped: the same bytes came before
        unsigned foreign = 0;     // packets dropped: sent to the guard by another program than the library
        unsigned otherSuite = 0;  // answers dropped: the session opened with other algorithms than proposed
    };

    // Throws BmcConfigError when the BMC's address does not resolve or no
    // socket can be had.
    explicit PacketGuard(const BmcAddress& bmc);
    ~PacketGuard();
    PacketGuard(const PacketGuard&) = delete;
    PacketGuard& operator=(const PacketGuard&) = delete;

    // "127.0.0.1:PORT": where the library is to send.
    std::string endpoint() const;
    void beginRequest();
    Counts counts() const;
    // What the counts tell of a failed exchange, or empty when they tell
    // nothing more than the library's reason ("the BMC sent 3 malformed
    // answers, dropped; none valid").
    std::string account() const;

private:
    void relay();
    void passRequest(const std::uint8_t* bytes, std::size_t size);
    void passAnswer(const std::uint8_t* bytes, std::size_t size, bool oversize);

    int local_ = -1;     // the library's side, on loopback
    int upstream_ = -1;  // the BMC's side, connected to it
    int wake_ = -1;      // an eventfd that ends the relay's wait when the guard goes
    std::uint16_t localPort_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    Counts counts_;
    unsigned sentThisRequest_ = 0;
    sockaddr_storage library_{};
    socklen_t libraryLength_ = 0;
    AnswerFilter filter_;
    CipherSuiteCheck suite_;
    CipherSuiteCheck::Algorithms otherAlgorithms_{};
    std::thread thread_;
};

}  // namespace torvin::spdriver
