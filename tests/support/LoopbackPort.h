#pragma once
#include <sys/socket.h>

#include <cstdint>

namespace spfw::test {

// A port on 127.0.0.1 that nothing of socketType (SOCK_DGRAM, SOCK_STREAM)
// was bound to a moment ago; 0 when none could be had.
std::uint16_t freeLoopbackPort(int socketType);

// A socket of socketType bound to a free port on 127.0.0.1, the port in
// `port`; -1 (and port 0) when none could be had.
int boundLoopbackSocket(int socketType, std::uint16_t& port);

}  // namespace spfw::test
