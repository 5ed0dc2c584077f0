// A raw-socket HTTP client for tests: sends exactly the bytes given to 127.0.0.1 and returns
// exactly what came back, so framing can be checked byte for byte.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "test_sockets.h"

namespace testhttp {

struct Reply {
    bool connected = false;
    std::string raw;          // every byte received until the server closed the connection
    int status = 0;           // from the status line; 0 when there is none
    std::string status_line;  // without its CR LF
    std::string headers;      // the header lines, each ended by CR LF, without the empty line
    std::string body;         // everything after the empty line
};

// A TCP connection to 127.0.0.1, from the loopback address `from` (any of 127.0.0.0/8), for
// tests that send and read by hand; closed when it goes.
class Connection {
  public:
    explicit Connection(int port, const std::string& from = "127.0.0.1");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return socket_ != sockets::kNoSocket; }
    // Sends every byte; false when the connection took fewer.
    bool Send(const std::string& bytes);
    // What came within `timeout`, at most `max_bytes`; empty at the end of the stream, on an
    // error, or when nothing came.
    std::string Receive(std::size_t max_bytes, std::chrono::milliseconds timeout);
    // Closes with a reset instead of a clean end, so the server's writes on it fail.
    void Reset();

  private:
    sockets::Handle socket_;
};

// A socket listening on `port` of every address (0: a port the system picks), as another program
// holding the port would; closed when it goes.
class PortHolder {
  public:
    explicit PortHolder(int port = 0);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool holding() const { return socket_ != sockets::kNoSocket; }
    int port() const { return port_; }
    void Release();

  private:
    sockets::Handle socket_;
    int port_ = 0;
};

// Sends `request` as is, from the loopback address `from`, and reads until the server closes or
// `timeout` passes.
Reply Exchange(int port, const std::string& request,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
               const std::string& from = "127.0.0.1");

// "GET <target> HTTP/1.1" with a Host header, from the loopback address `from`.
Reply Get(int port, const std::string& target,
          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
          const std::string& from = "127.0.0.1");

// A loopback address of its own for the `n`th of many clients, as tablets have one each: the
// server serves no address more than a few connections at once. "127.0.1.1" for the first.
std::string ClientAddress(int n);

// The value of a header line ("Content-Length"), or "" when absent.
std::string Header(const Reply& reply, const std::string& name);

}  // namespace testhttp
