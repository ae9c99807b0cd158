#pragma once
// A real baseboard management controller (BMC) reached over IPMI 2.0 LAN:
// SPLibrary::sendIPMICommand goes to it, and the host's VeltroSG_IPMIFRU
// neighbour class lists its FRU devices. docs/ipmi.md describes the rules.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "spdriver/Export.h"

namespace torvin::spdriver {

// A connection setting that cannot be used. The text names the fault and
// never holds the password.
class SPDRIVER_API BmcConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The password is the value of this environment variable.
struct PasswordFromEnvironment {
    std::string variable = "TORVIN_BMC_PASSWORD";
};
// The password is the first line of this file, without its line end. The
// file must be a regular file that others (not owner, not group) can neither
// read nor write.
struct PasswordFile {
    std::filesystem::path path;
};
using PasswordSource = std::variant<PasswordFromEnvironment, PasswordFile>;

struct BmcAddress {
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    std::uint16_t port = 623;
};

// The RMCP+ cipher suites the session may use; each authenticates the
// login and checks every message's integrity, and encrypts it with AES-CBC-128.
//   3: RAKP-HMAC-SHA1, HMAC-SHA1-96;
//  17: RAKP-HMAC-SHA256, HMAC-SHA256-128, which newer BMCs require.
inline constexpr std::uint8_t kCipherSuiteSha1 = 3;
inline constexpr std::uint8_t kCipherSuiteSha256 = 17;

struct BmcConnection {
    BmcAddress address;
    std::string user;  // at most 16 bytes; empty: the anonymous user
    PasswordSource password;
    std::uint8_t cipherSuite = kCipherSuiteSha1;  // kCipherSuiteSha1 or kCipherSuiteSha256
};

// Reads "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT"; a bare IPv6 address
// takes the default port. Throws BmcConfigError for anything else (an empty
// host, a port outside 1 to 65535, blanks or control characters).
SPDRIVER_API BmcAddress parseBmcAddress(std::string_view text);

#if !defined(_WIN32)  // FreeIPMI, which carries the session, is not in the Windows build.
// Sends the SP library's IPMI requests to the BMC from now on; every other
// library call keeps the answer of the backend configured before (the
// profile's simulated server or the live machine), except IsBMCMachine, which
// is true. Registers the VeltroSG_IPMIFRU neighbour provider, so call it after
// the host configuration (which drops providers) has been applied.
// The password is read here and kept only until the session is opened; the
// session itself opens on first use and closes at exit. Throws
// BmcConfigError when the user name, the password source or the cipher suite
// is unusable.
SPDRIVER_API void useBmc(const BmcConnection& connection);
#endif

}  // namespace torvin::spdriver
