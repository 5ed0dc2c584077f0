// A raw-socket HTTP client for tests: sends exactly the bytes given to 127.0.0.1 and returns
// exactly what came back, so framing can be checked byte for byte.
#pragma once

#include <chrono>
#include <string>

namespace testhttp {

struct Reply {
    bool connected = false;
    std::string raw;          // every byte received until the server closed the connection
    int status = 0;           // from the status line; 0 when there is none
    std::string status_line;  // without its CR LF
    std::string headers;      // the header lines, each ended by CR LF, without the empty line
    std::string body;         // everything after the empty line
};

// A TCP connection to 127.0.0.1:`port`, from the loopback address `from` (any of 127.0.0.0/8):
// its socket, or -1 when it could not be made. The caller closes it.
int Connect(int port, const std::string& from = "127.0.0.1");

// Sends all of `text` on a connection from Connect; false when the connection failed.
bool SendText(int fd, const std::string& text);

// Closes a connection from Connect.
void CloseConnection(int fd);

// Sends `request` as is and reads until the server closes or `timeout` passes.
Reply Exchange(int port, const std::string& request,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
               const std::string& from = "127.0.0.1");

// "GET <target> HTTP/1.1" with a Host header.
Reply Get(int port, const std::string& target,
          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();

// The value of a header line ("Content-Length"), or "" when absent.
std::string Header(const Reply& reply, const std::string& name);

}  // namespace testhttp
