/*
 * BSD-socket versions of the test socket calls. Each function wraps one or two system calls,
 * closes any descriptor it opened when a later step fails, and reports failure as kNoSocket or -1.
 * Handles are plain file descriptors widened to intptr_t.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "test_sockets.h"

namespace testhttp::sockets {

namespace {

// Takes host and port in host byte order and stores both in network order; INADDR_LOOPBACK becomes
// 127.0.0.1.
sockaddr_in Address(std::uint32_t host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(host);
    return address;
}

}  // namespace

Handle ConnectLoopback(int port, const char* from) {
    // With SOCK_CLOEXEC the descriptor is closed in any program this process execs.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    // Binding `from` with port 0 fixes the source address the server sees, while the system still
    // picks the source port; inet_pton returns 1 only for a valid dotted address.
    sockaddr_in source = Address(INADDR_ANY, 0);
    if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        close(fd);
        return kNoSocket;
    }
    sockaddr_in address = Address(INADDR_LOOPBACK, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

Handle Listen(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    sockaddr_in address = Address(INADDR_ANY, port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1) != 0) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

int LocalPort(Handle socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// MSG_NOSIGNAL: a server that has closed the connection must not end the test run.
long SendSome(Handle socket, const char* bytes, std::size_t size) {
    return static_cast<long>(send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL));
}

long ReceiveWithin(Handle socket, char* buffer, std::size_t size,
                   std::chrono::milliseconds timeout) {
    // poll waits so that recv never blocks past `timeout`; a timeout (0) and a poll error (-1)
    // both give -1.
    pollfd readable{static_cast<int>(socket), POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) {
        return -1;
    }
    return static_cast<long>(recv(static_cast<int>(socket), buffer, size, 0));
}

void ResetOnClose(Handle socket) {
    // l_onoff 1 with l_linger 0 makes close drop unsent data and send a reset.
    const linger abort_on_close{1, 0};
    setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &abort_on_close,
               sizeof abort_on_close);
}

void Close(Handle socket) {
    close(static_cast<int>(socket));
}

}  // namespace testhttp::sockets
