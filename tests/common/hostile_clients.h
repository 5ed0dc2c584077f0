// Clients that would take an HTTP server from the apps, for tests: many connections from one
// address that send the start of a request and then a little more now and then, forever, or that
// never read their reply; and an app polling beside them. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "raw_http.h"

namespace testhttp {

// How a hostile client behaves: what it sends as it connects, then every 200 ms, forever.
struct HostileKind {
    const char* name;
    std::string opening;
    std::string tick;  // empty: nothing more, and it never reads
};

std::ostream& operator<<(std::ostream& out, const HostileKind& kind);

// A body announced as 100000 bytes and sent a byte at a time; the lines of a request's head
// without its end; a request whose reply is never read.
std::vector<HostileKind> HostileKinds();

// `count` connections of one kind from `from`, driven by a thread of their own until the crowd
// goes; each is opened again once the server has let it go (a send fails), as such clients do.
// Returns once every connection has been opened.
class HostileCrowd {
  public:
    HostileCrowd(int port, const HostileKind& kind, int count, const std::string& from);
    ~HostileCrowd();
    HostileCrowd(const HostileCrowd&) = delete;
    HostileCrowd& operator=(const HostileCrowd&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

struct AppPolls {
    int answered = 0;  // replies `answered` accepted
    int bad = 0;       // other replies, and none
    double longest_ms = 0;
};

// An app asking for UPDCOCKPIT() from `from` every 50 ms for `how_long`, each request waited for
// up to 10 s.
AppPolls PollAsAnApp(int port, const std::string& from, std::chrono::milliseconds how_long,
                     const std::function<bool(const Reply&)>& answered);

}  // namespace testhttp
