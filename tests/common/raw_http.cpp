#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace testhttp {

int Connect(int port, const std::string& from) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendText(int fd, const std::string& text) {
    std::string::size_type sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::string::size_type>(n);
    }
    return true;
}

void CloseConnection(int fd) {
    close(fd);
}

namespace {

void Parse(Reply& reply) {
    const std::string::size_type line_end = reply.raw.find("\r\n");
    if (line_end == std::string::npos) {
        return;
    }
    reply.status_line = reply.raw.substr(0, line_end);
    const std::string::size_type space = reply.status_line.find(' ');
    if (space != std::string::npos) {
        reply.status = std::atoi(reply.status_line.c_str() + space + 1);
    }
    const std::string::size_type head_end = reply.raw.find("\r\n\r\n");
    if (head_end == std::string::npos) {
        return;
    }
    reply.headers = reply.raw.substr(line_end + 2, head_end + 2 - (line_end + 2));
    reply.body = reply.raw.substr(head_end + 4);
}

}  // namespace

Reply Exchange(int port, const std::string& request, std::chrono::milliseconds timeout,
               const std::string& from) {
    Reply reply;
    const int fd = Connect(port, from);
    if (fd < 0) {
        return reply;
    }
    reply.connected = true;
    SendText(fd, request);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[16384];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        reply.raw.append(buffer, static_cast<std::string::size_type>(n));
    }
    close(fd);
    Parse(reply);
    return reply;
}

Reply Get(int port, const std::string& target, std::chrono::milliseconds timeout) {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", timeout);
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::string Header(const Reply& reply, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const std::string lines = "\r\n" + reply.headers;
    const std::string::size_type at = lines.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const std::string::size_type start = at + key.size();
    return lines.substr(start, lines.find("\r\n", start) - start);
}

}  // namespace testhttp
