#include "AnswerFilter.h"

namespace torvin::spdriver {

namespace {

constexpr std::uint8_t kRmcpVersion = 0x06;
constexpr std::uint8_t kRmcpClassIpmi = 0x07;
constexpr std::uint8_t kAuthNone = 0x00;
constexpr std::uint8_t kAuthRmcpPlus = 0x06;
constexpr std::size_t kRmcpHeader = 4;
constexpr std::uint8_t kPayloadIpmi = 0x00;

// The network function and LUN byte of an IPMI message: requests have even
// network functions, their responses the odd one after.
bool isResponseNetFn(std::uint8_t netFnLun) { return ((netFnLun >> 2) & 1) == 1; }

}  // namespace

bool isRmcpAnswer(const std::uint8_t* bytes, std::size_t size) {
    if (size < kRmcpHeader + 1 || size > kMaxAnswerBytes) return false;
    if (bytes[0] != kRmcpVersion || bytes[1] != 0 || bytes[3] != kRmcpClassIpmi) return false;
    const std::uint8_t* session = bytes + kRmcpHeader;
    const std::size_t rest = size - kRmcpHeader;
    if (session[0] == kAuthNone) {
        // Type, sequence (4), session ID (4), message length (1), message:
        // responder address, then the network function, odd in a response.
        constexpr std::size_t kHeader = 10;
        return rest >= kHeader && session[9] >= 7 && rest >= kHeader + session[9] &&
               isResponseNetFn(session[kHeader + 1]);
    }
    if (session[0] == kAuthRmcpPlus) {
        // Type, payload type, session ID (4), sequence (4), payload length (2), payload.
        constexpr std::size_t kHeader = 12;
        if (rest < kHeader) return false;
        const std::size_t payload = session[10] | (session[11] << 8);
        if (payload == 0 || rest < kHeader + payload) return false;
        const std::uint8_t type = session[1] & 0x3F;
        const bool encrypted = (session[1] & 0x80) != 0;
        // An IPMI message, readable only when not encrypted, or the answers
        // of the session's opening: open session response, RAKP 2 and 4.
        if (type == kPayloadIpmi) return encrypted || (payload >= 2 && isResponseNetFn(session[kHeader + 1]));
        return type == 0x11 || type == 0x13 || type == 0x15;
    }
    return false;
}

AnswerFilter::Verdict AnswerFilter::judge(const std::uint8_t* bytes, std::size_t size) {
    if (!isRmcpAnswer(bytes, size)) return Verdict::malformed;
    const auto [at, fresh] = remembered_.emplace(reinterpret_cast<const char*>(bytes), size);
    if (!fresh) return Verdict::repeated;
    order_.push_back(at);
    if (order_.size() > capacity_) {
        remembered_.erase(order_.front());
        order_.pop_front();
    }
    return Verdict::pass;
}

}  // namespace torvin::spdriver
