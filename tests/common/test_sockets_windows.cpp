/*
 * Winsock versions of the same calls. Sockets come from NewSocket, which starts Winsock on first
 * use, and SOCKET values are kept in the integer Handle and cast back through Native. A step that
 * fails closes the socket and reports kNoSocket or -1.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "test_sockets.h"

namespace testhttp::sockets {

namespace {

// Winsock works only after WSAStartup; once for the whole process is enough.
bool WinsockReady() {
    // The function-local static runs the lambda once, even when several threads call at the same
    // time, and asks for Winsock 2.2; when that fails, every later call sees false.
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

sockaddr_in Address(u_long host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(host);
    return address;
}

SOCKET NewSocket() {
    // Without Winsock this gives INVALID_SOCKET, so each caller takes its failure path.
    return WinsockReady() ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
}

SOCKET Native(Handle socket) {
    return static_cast<SOCKET>(socket);
}

}  // namespace

Handle ConnectLoopback(int port, const char* from) {
    const SOCKET s = NewSocket();
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    sockaddr_in source = Address(INADDR_ANY, 0);
    // Binding `from` with port 0 fixes the source address the server sees; the system picks the
    // port.
    if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        bind(s, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    sockaddr_in address = Address(INADDR_LOOPBACK, port);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    return static_cast<Handle>(s);
}

Handle Listen(int port) {
    const SOCKET s = NewSocket();
    if (s == INVALID_SOCKET) {
        return kNoSocket;
    }
    sockaddr_in address = Address(INADDR_ANY, port);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 1) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    return static_cast<Handle>(s);
}

int LocalPort(Handle socket) {
    sockaddr_in address{};
    int length = sizeof address;
    getsockname(Native(socket), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

long SendSome(Handle socket, const char* bytes, std::size_t size) {
    // Winsock raises no signal on a closed connection and reports SOCKET_ERROR, which is -1.
    return send(Native(socket), bytes, static_cast<int>(size), 0);
}

long ReceiveWithin(Handle socket, char* buffer, std::size_t size,
                   std::chrono::milliseconds timeout) {
    WSAPOLLFD readable{Native(socket), POLLRDNORM, 0};
    // A timeout (0) and SOCKET_ERROR both give -1.
    if (WSAPoll(&readable, 1, static_cast<INT>(timeout.count())) <= 0) {
        return -1;
    }
    return recv(Native(socket), buffer, static_cast<int>(size), 0);
}

void ResetOnClose(Handle socket) {
    // A zero-timeout linger makes closesocket reset the connection instead of closing it
    // gracefully.
    const linger abort_on_close{1, 0};
    setsockopt(Native(socket), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&abort_on_close), sizeof abort_on_close);
}

void Close(Handle socket) {
    closesocket(Native(socket));
}

}  // namespace testhttp::sockets
