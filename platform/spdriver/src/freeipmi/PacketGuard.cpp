#include "PacketGuard.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace torvin::spdriver {

namespace {

std::string plural(unsigned n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PacketGuard::PacketGuard(const BmcAddress& bmc) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(bmc.port);
    if (const int e = getaddrinfo(bmc.host.c_str(), port.c_str(), &hints, &found); e != 0) {
        throw BmcConfigError("BMC " + bmc.host + ": " + gai_strerror(e));
    }
    for (addrinfo* a = found; a != nullptr && upstream_ < 0; a = a->ai_next) {
        upstream_ = socket(a->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (upstream_ >= 0 && connect(upstream_, a->ai_addr, a->ai_addrlen) != 0) {
            close(upstream_);
            upstream_ = -1;
        }
    }
    freeaddrinfo(found);
    if (upstream_ < 0) throw BmcConfigError("BMC " + bmc.host + ": no socket to it: " + std::strerror(errno));

    local_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof loopback;
    if (local_ < 0 || bind(local_, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) != 0 ||
        getsockname(local_, reinterpret_cast<sockaddr*>(&loopback), &length) != 0) {
        const int e = errno;
        if (local_ >= 0) close(local_);
        close(upstream_);
        throw BmcConfigError(std::string("no loopback socket for the BMC's packets: ") + std::strerror(e));
    }
    localPort_ = ntohs(loopback.sin_port);
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        const int e = errno;
        close(local_);
        close(upstream_);
        throw BmcConfigError(std::string("no event descriptor for the BMC's relay: ") + std::strerror(e));
    }
    thread_ = std::thread([this] { relay(); });
}

PacketGuard::~PacketGuard() {
    stop_ = true;
    const std::uint64_t one = 1;
    // The relay waits in poll without a timeout; this ends the wait at once.
    // Adding 1 to a fresh eventfd's counter cannot fail.
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    thread_.join();
    close(wake_);
    close(local_);
    close(upstream_);
}

std::string PacketGuard::endpoint() const { return "127.0.0.1:" + std::to_string(localPort_); }

void PacketGuard::beginRequest() {
    const std::lock_guard<std::mutex> lock(mutex_);
    sentThisRequest_ = 0;
}

PacketGuard::Counts PacketGuard::counts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

std::string PacketGuard::account() const {
    const Counts c = counts();
    CipherSuiteCheck::Algorithms other{};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        other = otherAlgorithms_;
    }
    std::string text;
    if (c.malformed > 0)
        text = "the BMC sent " + plural(c.malformed, "malformed answer", "malformed answers") + ", dropped";
    if (c.repeated > 0) {
        text += (text.empty() ? "the BMC sent " : "; and ") +
                plural(c.repeated, "answer again (duplicated or replayed)", "answers again (duplicated or replayed)") +
                ", dropped";
    }
    if (c.held > 0) {
        text += (text.empty() ? "" : "; ") + plural(c.held, "packet", "packets") + " not sent, over the bound of " +
                std::to_string(kMaxPacketsPerRequest) + " a request without an answer";
    }
    if (c.otherSuite > 0) {
        text += (text.empty() ? "" : "; ") +
                std::string(
                    "the BMC opened the session with other algorithms than the "
                    "cipher suite's (") +
                algorithmsText(other) + "), refused";
    }
    if (c.foreign > 0) {
        text += (text.empty() ? "" : "; ") + plural(c.foreign, "packet", "packets") +
                " from another program than the IPMI library, dropped";
    }
    if (!text.empty() && c.answers == 0) text += "; no valid answer";
    return text;
}

void PacketGuard::passRequest(const std::uint8_t* bytes, std::size_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    suite_.noteRequest(bytes, size);
    if (sentThisRequest_ < kMaxPacketsPerRequest && send(upstream_, bytes, size, 0) >= 0) {
        ++sentThisRequest_;
        ++counts_.sent;
    } else {
        ++counts_.held;
    }
}

void PacketGuard::passAnswer(const std::uint8_t* bytes, std::size_t size, bool oversize) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto verdict = oversize ? AnswerFilter::Verdict::malformed : filter_.judge(bytes, size);
    if (verdict == AnswerFilter::Verdict::malformed) {
        ++counts_.malformed;
    } else if (verdict == AnswerFilter::Verdict::repeated) {
        ++counts_.repeated;
    } else if (const auto other = suite_.otherAlgorithms(bytes, size)) {
        otherAlgorithms_ = *other;
        ++counts_.otherSuite;
    } else if (libraryLength_ > 0) {
        sendto(local_, bytes, size, 0, reinterpret_cast<const sockaddr*>(&library_), libraryLength_);
        ++counts_.answers;
        // The request is answered: the library's next packet is a new one.
        sentThisRequest_ = 0;
    }
}

void PacketGuard::relay() {
    std::array<std::uint8_t, 65536> packet{};
    std::array<pollfd, 3> polled{{{local_, POLLIN, 0}, {upstream_, POLLIN, 0}, {wake_, POLLIN, 0}}};
    while (!stop_) {
        if (poll(polled.data(), polled.size(), -1) <= 0) continue;
        if (polled[0].revents & POLLIN) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                recvfrom(local_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n >= 0) {
                // The loopback port is open to every program of the machine:
                // the session is the first sender's, the library's.
                if (libraryLength_ == 0) {
                    library_ = from;
                    libraryLength_ = fromLength;
                }
                if (fromLength != libraryLength_ || std::memcmp(&from, &library_, fromLength) != 0) {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    ++counts_.foreign;
                } else {
                    passRequest(packet.data(), static_cast<std::size_t>(n));
                }
            }
        }
        if (polled[1].revents & (POLLIN | POLLERR)) {
            // MSG_TRUNC: the datagram's real length, so that an oversize one is told.
            const ssize_t n = recv(upstream_, packet.data(), packet.size(), MSG_TRUNC);
            // An ICMP error: nothing listens there; the library's timeout tells it.
            if (n >= 0) {
                const auto size = static_cast<std::size_t>(n);
                passAnswer(packet.data(), std::min(size, packet.size()), size > packet.size());
            }
        }
    }
}

}  // namespace torvin::spdriver
