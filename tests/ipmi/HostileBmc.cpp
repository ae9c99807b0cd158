/*
 * Runs a UDP peer on its own thread between a client and an upstream BMC. The client's packets
 * arrive on one socket and are either answered on the spot or passed on through the other;
 * upstream answers are altered, counted or dropped on their way back. Counters are atomic and the
 * captured request is guarded by a mutex, since the test's thread reads them while serve runs.
 */
#include "HostileBmc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "LoopbackPort.h"

namespace spfw::test {

HostileBmc::HostileBmc(Behaviour behaviour, std::uint16_t upstreamPort, unsigned answers)
    : behaviour_(behaviour), answersLeft_(answers) {
    socket_ = boundLoopbackSocket(SOCK_DGRAM, port_);
    upstream_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(upstreamPort);
    // Connecting a datagram socket only fixes its peer: send and recv then need no address, and
    // datagrams from other senders are not delivered.
    connect(upstream_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Started last, since serve uses both sockets at once.
    thread_ = std::thread([this] { serve(); });
}

HostileBmc::~HostileBmc() {
    // The thread must have ended before the sockets it polls are closed. It sees the flag after at
    // most one 50 ms poll when no packets come.
    stop_ = true;
    thread_.join();
    close(socket_);
    close(upstream_);
}

std::vector<std::uint8_t> HostileBmc::openSessionRequest() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return openSessionRequest_;
}

void HostileBmc::serve() {
    std::vector<std::uint8_t> packet(65536);
    std::vector<std::uint8_t> firstAnswer;
    sockaddr_in peer{};
    socklen_t peerLength = 0;
    pollfd polled[2] = {{socket_, POLLIN, 0}, {upstream_, POLLIN, 0}};
    while (!stop_) {
        if (poll(polled, 2, 50) <= 0) continue;
        // An ICMP error (torvin's port closed, ipmi_sim gone) stays
        // pending until a receive takes it: without one, poll returns at
        // once forever and this thread spins.
        if (polled[0].revents & (POLLIN | POLLERR)) {
            peerLength = sizeof peer;
            const ssize_t n =
                recvfrom(socket_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
            if (n < 0) continue;
            // The mask drops the two flag bits above the payload type, and n > 16 means at least
            // one payload byte after the 4 + 12 header bytes. Only the first match is kept, so a
            // resent request does not replace it.
            ++received_;
            // RMCP header, then the RMCP+ session header: authentication type 06h, payload type 10h.
            if (n > 16 && packet[4] == 0x06 && (packet[5] & 0x3F) == 0x10) {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (openSessionRequest_.empty()) openSessionRequest_.assign(packet.begin(), packet.begin() + n);
            }
            const auto reply = [&](const std::uint8_t* bytes, std::size_t size) {
                sendto(socket_, bytes, size, 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
            };
            const std::vector<std::uint8_t> big(60000, 0x06);
            switch (behaviour_) {
                // A datagram of no bytes is still sent, and the client receives it as a read of
                // length 0.
                case Behaviour::empty: reply(packet.data(), 0); break;
                case Behaviour::truncated:
                    reply(packet.data(), std::min<std::size_t>(static_cast<std::size_t>(n), 9));
                    break;
                case Behaviour::oversize: reply(big.data(), big.size()); break;
                case Behaviour::echo: reply(packet.data(), static_cast<std::size_t>(n)); break;
                case Behaviour::duplicated:
                case Behaviour::silentAfter:
                case Behaviour::garbled:
                case Behaviour::replayed:
                    // Until a first answer has been stored, requests go upstream; after that they
                    // are answered from the copy and the upstream BMC no longer sees them.
                    if (behaviour_ == Behaviour::replayed && !firstAnswer.empty()) {
                        reply(firstAnswer.data(), firstAnswer.size());
                    } else {
                        send(upstream_, packet.data(), static_cast<std::size_t>(n), 0);
                    }
                    break;
            }
        }
        if (polled[1].revents & (POLLIN | POLLERR)) {
            const ssize_t n = recv(upstream_, packet.data(), packet.size(), 0);
            if (n < 0 || peerLength == 0) continue;
            if (behaviour_ == Behaviour::silentAfter) {
                // With answers = 2, two answers pass and later ones are read but dropped, without
                // being counted.
                if (answersLeft_ == 0) continue;
                --answersLeft_;
            }
            // XOR with a nonzero value changes the byte whatever it was.
            if (behaviour_ == Behaviour::garbled && n > 0) packet[static_cast<std::size_t>(n) - 1] ^= 0x5A;
            if (firstAnswer.empty()) firstAnswer.assign(packet.begin(), packet.begin() + n);
            // Counts upstream answers, not datagrams: a duplicated answer adds 1, a replayed or
            // locally made one nothing.
            ++answered_;
            for (int copies = behaviour_ == Behaviour::duplicated ? 2 : 1; copies > 0; --copies) {
                sendto(socket_, packet.data(), static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&peer),
                       peerLength);
            }
        }
    }
}

}  // namespace spfw::test
