#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spfw::test {

// What a hostile BMC does with each packet: answer it with an empty, a
// truncated or an oversize datagram or with the packet itself; or pass it on
// to a real (simulated) BMC and send its answers twice, replay its first
// answer for every later request, change the last byte of each answer (its
// checksum or integrity code: well-formed, but not the BMC's), or pass
// `answers` of its answers and then fall silent.
enum class Behaviour { empty, truncated, oversize, echo, duplicated, replayed, garbled, silentAfter };

// A UDP peer on loopback that answers each packet as `behaviour` says.
class HostileBmc {
public:
    HostileBmc(Behaviour behaviour, std::uint16_t upstreamPort, unsigned answers = 0);
    ~HostileBmc();
    HostileBmc(const HostileBmc&) = delete;
    HostileBmc& operator=(const HostileBmc&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    unsigned received() const { return received_; }
    // The BMC's answers passed back.
    unsigned answered() const { return answered_; }
    // The first RMCP+ Open Session Request the client sent (empty: none),
    // whose payload proposes the cipher suite's algorithms.
    std::vector<std::uint8_t> openSessionRequest() const;

private:
    void serve();

    Behaviour behaviour_;
    unsigned answersLeft_;
    int socket_ = -1;
    int upstream_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> received_{0};
    std::atomic<unsigned> answered_{0};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> openSessionRequest_;
    std::thread thread_;
};

}  // namespace spfw::test
