#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "PacketGuard.h"

namespace spfw::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A UDP socket bound to a free port on 127.0.0.1.
class LoopbackSocket {
public:
    LoopbackSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback UDP socket";
        }
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    std::uint16_t port() const { return port_; }
    void sendTo(std::uint16_t port, const Bytes& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // The next datagram within `ms` and the port it came from.
    std::optional<std::pair<Bytes, std::uint16_t>> receive(int ms) const {
        pollfd polled{fd_, POLLIN, 0};
        if (poll(&polled, 1, ms) != 1) return std::nullopt;
        Bytes bytes(2048);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(n));
        return std::pair(bytes, ntohs(from.sin_port));
    }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// An open session response, a well-formed answer of the session's opening.
const Bytes kAnswer = {0x06, 0x00, 0xFF, 0x07, 0x06, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00, 1, 2, 3, 4, 0, 0, 0, 0};
const Bytes kRequest = {0x06, 0x00, 0xFF, 0x07, 0x06, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00};

// Any program of the machine can send to the guard's loopback port. Before,
// the guard took the last sender for the library: one datagram of another
// program passed on to the BMC and turned the session's answers to it.
TEST(PacketGuard, RelaysForTheLibraryAloneAndDropsWhatOtherProgramsSend) {
    const LoopbackSocket bmc, library, other;
    torvin::spdriver::PacketGuard guard(torvin::spdriver::BmcAddress{"127.0.0.1", bmc.port()});
    const auto guardPort =
        static_cast<std::uint16_t>(std::stoi(guard.endpoint().substr(guard.endpoint().rfind(':') + 1)));

    library.sendTo(guardPort, kRequest);
    const auto request = bmc.receive(2000);
    ASSERT_TRUE(request) << "the library's request did not reach the BMC";
    EXPECT_EQ(request->first, kRequest);

    other.sendTo(guardPort, {0x06, 0x00, 0xFF, 0x07, 0xEE});
    EXPECT_FALSE(bmc.receive(200)) << "another program's datagram reached the BMC";
    bmc.sendTo(request->second, kAnswer);
    const auto answer = library.receive(2000);
    ASSERT_TRUE(answer) << "the BMC's answer did not come back to the library";
    EXPECT_EQ(answer->first, kAnswer);
    EXPECT_FALSE(other.receive(200)) << "another program got the BMC's answer";
    EXPECT_EQ(guard.counts().foreign, 1u);
    EXPECT_EQ(guard.account(), "1 packet from another program than the IPMI library, dropped");
}

// The answer of `kAnswer`'s shape with a sequence number of its own, so that
// no two are the same packet.
Bytes answerNumber(unsigned n) {
    Bytes answer = kAnswer;
    answer[16] = static_cast<std::uint8_t>(n);
    answer[17] = static_cast<std::uint8_t>(n >> 8);
    return answer;
}

struct GuardedPath {
    LoopbackSocket bmc, library;
    torvin::spdriver::PacketGuard guard{torvin::spdriver::BmcAddress{"127.0.0.1", bmc.port()}};
    std::uint16_t guardPort() const {
        return static_cast<std::uint16_t>(std::stoi(guard.endpoint().substr(guard.endpoint().rfind(':') + 1)));
    }
};

// A walk of many requests, each answered (the SDR records and FRU data of
// tens of devices), is never cut however fast it goes; before, the guard
// held the walk to 40 packets a second and 48 in all.
TEST(PacketGuard, PassesAnHonestWalkOfAnyLength) {
    GuardedPath path;
    constexpr unsigned kRequests = 500;
    for (unsigned i = 0; i < kRequests; ++i) {
        path.library.sendTo(path.guardPort(), kRequest);
        const auto request = path.bmc.receive(2000);
        ASSERT_TRUE(request) << "request " << i << " did not reach the BMC";
        path.bmc.sendTo(request->second, answerNumber(i));
        ASSERT_TRUE(path.library.receive(2000)) << "answer " << i << " did not come back";
    }
    EXPECT_EQ(path.guard.counts().sent, kRequests);
    EXPECT_EQ(path.guard.counts().held, 0u);
    EXPECT_EQ(path.guard.account(), "");
}

// A request that gets no valid answer has its bound; the next answer starts
// the count again.
TEST(PacketGuard, HoldsTheRetransmissionsOfAnUnansweredRequestToItsBound) {
    GuardedPath path;
    constexpr unsigned kBound = torvin::spdriver::PacketGuard::kMaxPacketsPerRequest;
    std::optional<std::uint16_t> libraryPort;
    for (unsigned i = 0; i < kBound + 10; ++i) path.library.sendTo(path.guardPort(), kRequest);
    unsigned reached = 0;
    while (const auto request = path.bmc.receive(200)) {
        ++reached;
        libraryPort = request->second;
    }
    EXPECT_EQ(reached, kBound);
    EXPECT_EQ(path.guard.counts().held, 10u);
    EXPECT_EQ(path.guard.account(),
              "10 packets not sent, over the bound of 48 a request without an answer; no valid answer");

    ASSERT_TRUE(libraryPort);
    path.bmc.sendTo(*libraryPort, answerNumber(1));
    ASSERT_TRUE(path.library.receive(2000));
    path.library.sendTo(path.guardPort(), kRequest);
    EXPECT_TRUE(path.bmc.receive(2000)) << "the request after an answer was held";
}

// The relay waits for packets without a timeout; the guard's end wakes it.
TEST(PacketGuard, EndsWithoutWaiting) {
    auto guarded = std::make_unique<GuardedPath>();
    // The relay is waiting for packets by now; only the guard's end is timed,
    // so that a slow start on a busy machine does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = std::chrono::steady_clock::now();
    guarded.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

}  // namespace

}  // namespace spfw::test
