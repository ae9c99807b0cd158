/*
 * Relays UDP datagrams between a loopback socket, to which the IPMI library sends, and a socket
 * connected to the BMC, and counts what it passes and drops. The constructor opens both sockets
 * and then starts one thread, which runs relay until the destructor sets stop_. That thread shares
 * the counts and the request budget with the callers of beginRequest, counts and account, so both
 * sides take mutex_. Call beginRequest before each request, or it goes on using up the budget of
 * the one before.
 */
#include "PacketGuard.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace torvin::spdriver {

namespace {

// How long the relay waits in poll before it looks at stop_ again.
constexpr int kPollMs = 100;

// The steady clock does not jump when the system time is set, so the one-second window keeps its
// length.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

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
    // Takes the first resolved address that connects. On a datagram socket connect sends nothing:
    // it fixes the peer, so that send needs no address and recv gets datagrams from that peer
    // alone. Success does not show that a BMC is there.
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
    // The port in loopback is still 0, so bind lets the system pick a free one; getsockname writes
    // it back for endpoint() to name.
    if (local_ < 0 || bind(local_, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback) != 0 ||
        getsockname(local_, reinterpret_cast<sockaddr*>(&loopback), &length) != 0) {
        // Saved first, since close may change errno. Both sockets are closed by hand because the
        // destructor does not run when the constructor throws.
        const int e = errno;
        if (local_ >= 0) close(local_);
        close(upstream_);
        throw BmcConfigError(std::string("no loopback socket for the BMC's packets: ") + std::strerror(e));
    }
    localPort_ = ntohs(loopback.sin_port);
    windowStartMs_ = nowMs();
    // Started last: relay uses both sockets and the window start from its first round on.
    thread_ = std::thread([this] { relay(); });
}

PacketGuard::~PacketGuard() {
    // The thread sees this after at most about one poll wait. The sockets are closed only after
    // the join, so relay never works on a closed descriptor.
    stop_ = true;
    thread_.join();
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
    // Works on a copy taken under the lock, so the figures belong together and the relay is not
    // held up while the text is built.
    const Counts c = counts();
    std::string text;
    if (c.malformed > 0)
        text = "the BMC sent " + plural(c.malformed, "malformed answer", "malformed answers") + ", dropped";
    // Two malformed answers and one repeated one read "the BMC sent 2 malformed answers, dropped;
    // and 1 answer again (duplicated or replayed), dropped".
    if (c.repeated > 0) {
        text += (text.empty() ? "the BMC sent " : "; and ") +
                plural(c.repeated, "answer again (duplicated or replayed)", "answers again (duplicated or replayed)") +
                ", dropped";
    }
    if (c.held > 0) {
        text += (text.empty() ? "" : "; ") + plural(c.held, "packet", "packets") + " not sent, over the bound of " +
                std::to_string(kMaxPacketsPerSecond) + " a second and " + std::to_string(kMaxPacketsPerRequest) +
                " a request";
    }
    if (c.foreign > 0) {
        text += (text.empty() ? "" : "; ") + plural(c.foreign, "packet", "packets") +
                " from another program than the IPMI library, dropped";
    }
    if (!text.empty() && c.answers == 0) text += "; no valid answer";
    return text;
}

// The caller holds mutex_. The window is fixed, not sliding: it restarts at the first packet 1000
// ms or more after its start. If 40 packets of one request pass by 990 ms, the next waits for the
// new window, and then only 8 more pass before the request's bound of 48. A refused packet uses up
// neither count.
bool PacketGuard::mayPass(std::uint64_t now) {
    if (now - windowStartMs_ >= 1000) {
        windowStartMs_ = now;
        sentThisWindow_ = 0;
    }
    if (sentThisWindow_ >= kMaxPacketsPerSecond || sentThisRequest_ >= kMaxPacketsPerRequest) return false;
    ++sentThisWindow_;
    ++sentThisRequest_;
    return true;
}

void PacketGuard::relay() {
    std::array<std::uint8_t, 65536> packet{};
    sockaddr_storage library{};
    socklen_t libraryLength = 0;
    std::array<pollfd, 2> polled{{{local_, POLLIN, 0}, {upstream_, POLLIN, 0}}};
    while (!stop_) {
        // A timeout and an interrupted wait both lead back to the check of stop_.
        if (poll(polled.data(), polled.size(), kPollMs) <= 0) continue;
        if (polled[0].revents & POLLIN) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                recvfrom(local_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n >= 0) {
                // The loopback port is open to every program of the machine:
                // the session is the first sender's, the library's.
                if (libraryLength == 0) {
                    // Kept for the life of the guard; later packets must match this address and
                    // port byte for byte.
                    library = from;
                    libraryLength = fromLength;
                }
                const std::lock_guard<std::mutex> lock(mutex_);
                if (fromLength != libraryLength || std::memcmp(&from, &library, fromLength) != 0) {
                    ++counts_.foreign;
                } else if (mayPass(nowMs()) && send(upstream_, packet.data(), static_cast<std::size_t>(n), 0) >= 0) {
                    ++counts_.sent;
                } else {
                    ++counts_.held;
                }
            }
        }
        // POLLERR is handled too, because the recv takes the pending error off the socket; left
        // there, it would make each poll return at once.
        if (polled[1].revents & (POLLIN | POLLERR)) {
            // MSG_TRUNC: the datagram's real length, so that an oversize one is told.
            const ssize_t n = recv(upstream_, packet.data(), packet.size(), MSG_TRUNC);
            if (n < 0) continue;  // an ICMP error: nothing listens there; the library's timeout tells it
            const auto size = static_cast<std::size_t>(n);
            const std::lock_guard<std::mutex> lock(mutex_);
            // With MSG_TRUNC the size can exceed the buffer, so it is compared first and judge
            // never reads past the end.
            const auto verdict =
                size > packet.size() ? AnswerFilter::Verdict::malformed : filter_.judge(packet.data(), size);
            if (verdict == AnswerFilter::Verdict::malformed) {
                ++counts_.malformed;
            } else if (verdict == AnswerFilter::Verdict::repeated) {
                ++counts_.repeated;
            } else if (libraryLength > 0) {
                // Reached only once the library has sent something, since its address is unknown
                // before that; an earlier valid answer is dropped without being counted.
                sendto(local_, packet.data(), size, 0, reinterpret_cast<sockaddr*>(&library), libraryLength);
                ++counts_.answers;
            }
        }
    }
}

}  // namespace torvin::spdriver
