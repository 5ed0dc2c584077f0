// Raw bytes into the plugin's server as a client sends them: the HTTP library's reading of the
// request, its header parsing, chunked and counted bodies, URL handling and connection close,
// then the plugin's request entry, dispatch, cockpit writes, record and reply. One server for the
// whole run, started from the menu as a pilot starts it, with the library's own threads; each
// input on a connection of its own from 127.0.0.1 whose sending side is then shut, so that
// nothing waits for more. The fuzzing thread is the simulator's main thread and runs frames
// until the server has closed the connection, so that writes are made.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin_in_host.h"
#include "xplm/host_control.h"

namespace {

// Never destroyed: at the process's exit its stop would come after the plugin's own statics are
// gone. The process's end ends the server.
PluginInHost* plugin = nullptr;

// libFuzzer's timer signal interrupts this thread's calls: each is carried on.
int Connect(int port) {
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_fd < 0) {
        std::abort();
    }
    // Interrupted, the connection is still made: wait until it is, then ask again.
    while (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
           errno != EISCONN) {
        if (errno != EINTR && errno != EALREADY) {
            std::abort();
        }
        pollfd writable{socket_fd, POLLOUT, 0};
        poll(&writable, 1, 10);
    }
    return socket_fd;
}

// What the server sent until it closed the connection, frames running meanwhile.
std::string Exchange(const std::uint8_t* data, std::size_t size) {
    const int socket_fd = Connect(plugin->port());
    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = send(socket_fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // the server has closed the connection already
        }
        sent += static_cast<std::size_t>(n);
    }
    shutdown(socket_fd, SHUT_WR);
    std::string reply;
    for (;;) {
        pollfd readable{socket_fd, POLLIN, 0};
        if (poll(&readable, 1, 1) > 0) {
            char buffer[16384];
            const ssize_t n = recv(socket_fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        xphost::RunFrame();
    }
    close(socket_fd);
    return reply;
}

// A reply of the plugin's says how long its body is, and is that long (a reply to HEAD has none).
bool FramedAsItSays(const std::string& reply) {
    const std::string::size_type head_end = reply.find("\r\n\r\n");
    const std::string::size_type length_at = reply.find("\r\nContent-Length: ");
    if (reply.rfind("HTTP/1.1 200 OK\r\n", 0) != 0 || head_end == std::string::npos ||
        length_at == std::string::npos || length_at > head_end) {
        return true;  // the library's own answer, or none
    }
    const std::size_t body_size = reply.size() - head_end - 4;
    const std::string length = std::to_string(body_size);
    return body_size == 0 || reply.compare(length_at + 18, length.size() + 2, length + "\r\n") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plugin = new PluginInHost;
    if (plugin->Start() == 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply = Exchange(data, size);
    if (!FramedAsItSays(reply) || xphost::ViolationCount() != 0 || !xphost::Mismatches().empty()) {
        std::abort();
    }
    xphost::ClearLog();
    xphost::ClearJournal();
    xphost::ClearCommandsRun();
    return 0;
}
