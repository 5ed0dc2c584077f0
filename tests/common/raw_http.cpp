/*
 * Minimal HTTP client pieces over loopback sockets for tests. A Connection sends and receives raw
 * bytes, and a PortHolder keeps a port bound. Exchange sends one request, reads until the server
 * closes or the time runs out, then splits the raw reply into status line, headers and body.
 */
#include "raw_http.h"

#include <cstdlib>
#include <utility>

namespace testhttp {

Connection::Connection(int port, const std::string& from)
    : socket_(sockets::ConnectLoopback(port, from.c_str())) {}

Connection::~Connection() {
    if (connected()) {
        sockets::Close(socket_);
    }
}

bool Connection::Send(const std::string& bytes) {
    std::size_t sent = 0;
    // Loops because one send may take only part of the bytes. A zero or negative count ends the
    // send with false.
    while (connected() && sent < bytes.size()) {
        const long n = sockets::SendSome(socket_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return connected();
}

std::string Connection::Receive(std::size_t max_bytes, std::chrono::milliseconds timeout) {
    std::string bytes(max_bytes, '\0');
    const long n =
        connected() ? sockets::ReceiveWithin(socket_, bytes.data(), max_bytes, timeout) : -1;
    // A timeout, a closed peer or a failure all come back as an empty string, which Exchange takes
    // as the end of the reply.
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

void Connection::Reset() {
    if (connected()) {
        sockets::ResetOnClose(socket_);
        sockets::Close(std::exchange(socket_, sockets::kNoSocket));
    }
}

PortHolder::PortHolder(int port) : socket_(sockets::Listen(port)) {
    if (holding()) {
        // Reads back the bound port, so a requested port of 0 learns the one actually bound.
        port_ = sockets::LocalPort(socket_);
    }
}

PortHolder::~PortHolder() {
    Release();
}

void PortHolder::Release() {
    if (holding()) {
        sockets::Close(std::exchange(socket_, sockets::kNoSocket));
    }
}

namespace {

// The status is filled only when a first CRLF exists, and headers and body only when the blank
// line exists. For example, "HTTP/1.1 200 OK\r\nA: b\r\n\r\nhi" gives status 200, headers "A:
// b\r\n" and body "hi".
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
    // The headers keep the CRLF of their last line, which Header needs to find the end of the last
    // value.
    reply.headers = reply.raw.substr(line_end + 2, head_end + 2 - (line_end + 2));
    reply.body = reply.raw.substr(head_end + 4);
}

}  // namespace

Reply Exchange(int port, const std::string& request, std::chrono::milliseconds timeout,
               const std::string& from) {
    Reply reply;
    Connection connection(port, from);
    if (!connection.connected()) {
        return reply;
    }
    // Set once the connection opens, so a reply with no bytes still shows the server was reached.
    reply.connected = true;
    connection.Send(request);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left is recomputed each pass, so `timeout` bounds the whole exchange rather
        // than each read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const std::string bytes = connection.Receive(16384, left);
        if (bytes.empty()) {
            break;
        }
        reply.raw += bytes;
    }
    Parse(reply);
    return reply;
}

Reply Get(int port, const std::string& target, std::chrono::milliseconds timeout,
          const std::string& from) {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", timeout, from);
}

std::string ClientAddress(int n) {
    return "127.0.1." + std::to_string(n % 254 + 1);
}

std::string Header(const Reply& reply, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    // The leading CRLF lets the first header match like the others, and keeps "Length" from
    // matching inside "Content-Length". A missing header gives "".
    const std::string lines = "\r\n" + reply.headers;
    const std::string::size_type at = lines.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const std::string::size_type start = at + key.size();
    return lines.substr(start, lines.find("\r\n", start) - start);
}

}  // namespace testhttp
