// The few TCP socket calls the test clients make, on this system's terms (BSD sockets on Linux
// and macOS, Winsock on Windows). Any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace testhttp::sockets {

// A socket, or kNoSocket. Wide enough for Windows' SOCKET.
using Handle = std::intptr_t;
constexpr Handle kNoSocket = -1;

// A socket connected to 127.0.0.1:`port` from the loopback address `from` ("127.0.0.2"), or
// kNoSocket.
Handle ConnectLoopback(int port, const char* from);

// A socket listening on `port` of every address (0: a port the system picks), or kNoSocket.
Handle Listen(int port);

// The port a socket is bound to.
int LocalPort(Handle socket);

// Sends what the connection takes at once: how many bytes, or -1 when it failed.
long SendSome(Handle socket, const char* bytes, std::size_t size);

// Waits up to `timeout` for bytes: how many were read (at most `size`), 0 at the end of the
// stream, -1 on an error or when nothing came.
long ReceiveWithin(Handle socket, char* buffer, std::size_t size,
                   std::chrono::milliseconds timeout);

// Makes the close that follows a reset instead of a clean end.
void ResetOnClose(Handle socket);

void Close(Handle socket);

}  // namespace testhttp::sockets
