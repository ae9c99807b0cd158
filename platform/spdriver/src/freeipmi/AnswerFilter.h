#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

namespace torvin::spdriver {

// Above any answer of this path (a 255-byte IPMI message in RMCP+ with its
// padding and trailer), below what a datagram may carry.
constexpr std::size_t kMaxAnswerBytes = 1024;

// Whether bytes are a well-formed answer of IPMI over LAN: the RMCP header
// of an IPMI message (version 06h, class 07h), then an IPMI 1.5 session header
// (authentication type none, as the channel authentication answer comes) or
// an RMCP+ one (type 06h), with a payload length that the datagram holds, and
// a response, not a request: a BMC that echoes what it was sent is not
// answering.
bool isRmcpAnswer(const std::uint8_t* bytes, std::size_t size);

// Tells which of a BMC's datagrams the packet guard passes on: well-formed
// answers (isRmcpAnswer) that did not come before. The answers passed last
// are remembered to tell a duplicated or replayed one; the oldest is
// forgotten past `remembered` (kRememberedAnswers in the guard), so a BMC that floods distinct answers
// holds at most that many in memory (about 1 MiB), never more with time.
// That window is far beyond the packets of one request (PacketGuard's
// bound), and the library's session sequence numbers refuse older replays.
class AnswerFilter {
public:
    static constexpr std::size_t kRememberedAnswers = 1024;
    enum class Verdict { pass, malformed, repeated };

    explicit AnswerFilter(std::size_t remembered = kRememberedAnswers) : capacity_(remembered) {}
    Verdict judge(const std::uint8_t* bytes, std::size_t size);

private:
    std::size_t capacity_;
    std::set<std::string> remembered_;
    std::deque<std::set<std::string>::const_iterator> order_;
};

}  // namespace torvin::spdriver
