#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace torvin::spdriver {

// The algorithms a session runs with: the IPMI library's Open Session
// Request proposes the cipher suite's (authentication, integrity,
// confidentiality), and a BMC that opens the session must take them as they
// are. libfreeipmi does not compare the BMC's Open Session Response with its
// proposal, so a BMC that answers with weaker algorithms (none at all,
// RAKP-none, no integrity) would go unnoticed; the packet guard drops such
// an answer, and the open fails.
class CipherSuiteCheck {
public:
    using Algorithms = std::array<std::uint8_t, 3>;

    // Remembers the proposal of a packet of the library's that is an Open
    // Session Request; other packets leave it as it is.
    void noteRequest(const std::uint8_t* bytes, std::size_t size);
    // The algorithms of a well-formed answer (isRmcpAnswer) that is an Open
    // Session Response opening the session with other algorithms than
    // proposed; nullopt for every other answer, a refusal included.
    std::optional<Algorithms> otherAlgorithms(const std::uint8_t* bytes, std::size_t size) const;

private:
    std::optional<Algorithms> proposed_;
};

// "authentication 00h, integrity 00h, confidentiality 00h"
std::string algorithmsText(const CipherSuiteCheck::Algorithms& algorithms);

}  // namespace torvin::spdriver
