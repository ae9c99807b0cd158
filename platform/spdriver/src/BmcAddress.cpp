/*
 * Splits a BMC address into host and port and rejects malformed text with BmcConfigError.
 * parseBmcAddress only finds the parts; checkHost and parsePort then validate them, with the full
 * text passed along for their messages. Nothing is resolved or contacted.
 */
#include <algorithm>
#include <charconv>

#include "spdriver/BmcConnection.h"

namespace torvin::spdriver {

namespace {

// Longest DNS name.
constexpr std::size_t kMaxHostLength = 253;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void checkHost(std::string_view host, std::string_view text) {
    if (host.empty()) throw BmcConfigError("BMC address " + quoted(text) + ": no host");
    if (host.size() > kMaxHostLength) throw BmcConfigError("BMC address: the host is longer than 253 characters");
    // A colon passes, because IPv6 hosts come through here too. Bytes above 7Eh fail whether char
    // is signed or not.
    const bool printable = std::all_of(host.begin(), host.end(),
                                       [](char c) { return c > ' ' && c < 0x7F && c != '[' && c != ']' && c != '/'; });
    if (!printable)
        throw BmcConfigError("BMC address " + quoted(text) + ": the host holds a character a host name cannot");
}

std::uint16_t parsePort(std::string_view port, std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first other character, so "62x" would give 62 without these checks.
    // Leading zeros count towards the five characters: "00070" is port 70, "000070" is refused.
    const bool digitsOnly = !port.empty() && port.size() <= 5 &&
                            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly || error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
        throw BmcConfigError("BMC address " + quoted(text) + ": the port must be a number from 1 to 65535");
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

BmcAddress parseBmcAddress(std::string_view text) {
    BmcAddress address;
    std::string_view host = text;
    std::string_view port;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) throw BmcConfigError("BMC address " + quoted(text) + ": no closing ]");
        // For "[a:b]:70", close is 4, the host is "a:b", rest is ":70" and the port is "70".
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') throw BmcConfigError("BMC address " + quoted(text) + ": text after ]");
            port = rest.substr(1);
            hasPort = true;
        }
        if (host.find(':') == std::string_view::npos) {
            throw BmcConfigError("BMC address " + quoted(text) + ": brackets hold an IPv6 address only");
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        // Exactly one colon separates a port. Text with two or more and no brackets is taken whole
        // as an IPv6 host, since its last group could not be told from a port.
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        hasPort = true;
    }
    checkHost(host, text);
    address.host = std::string(host);
    // "host:" has an empty port and is refused here; without a colon the port keeps the default of
    // BmcAddress.
    if (hasPort) address.port = parsePort(port, text);
    return address;
}

}  // namespace torvin::spdriver
