// What the HTTP library reports through its log hook: why it cannot listen, and clients that
// allowed_clients keeps out.
#pragma once

#include <civetweb.h>

#include <string>
#include <vector>

// Main thread: while it lives, the library's messages on this thread are kept here rather than
// logged; mg_start2 reports on the calling thread why it cannot listen.
class StartMessages {
  public:
    StartMessages();
    ~StartMessages();
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }

  private:
    friend int library_log_message(const mg_connection* conn, const char* message);
    std::vector<std::string> messages_;
};

// Any of the library's threads: the log hook. A client refused by the access list is logged
// once per address and server start, "TW: refused 10.0.0.7 (not in allowed_clients)"; the
// library's other messages are left out of the log. Returns 1: the library writes nothing itself.
int library_log_message(const mg_connection* conn, const char* message);
