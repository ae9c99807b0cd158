/*
 * Gets a free port by binding a socket to port 0 on the loopback address, which makes the kernel
 * choose one, and reading the choice back.
 */
#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

namespace spfw::test {

int boundLoopbackSocket(int socketType, std::uint16_t& port) {
    port = 0;
    const int fd = socket(AF_INET, socketType | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
        return fd;
    }
    // Reached with an open descriptor when bind or getsockname failed; port is still 0 then.
    if (fd >= 0) close(fd);
    return -1;
}

std::uint16_t freeLoopbackPort(int socketType) {
    std::uint16_t port = 0;
    const int fd = boundLoopbackSocket(socketType, port);
    if (fd >= 0) close(fd);
    return port;
}

}  // namespace spfw::test
