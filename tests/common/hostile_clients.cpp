/*
 * Builds the hostile client kinds and drives a crowd of them on one background thread, reopening
 * each connection the server drops. Meanwhile PollAsAnApp measures how an ordinary client fares
 * beside them.
 */
#include "hostile_clients.h"

#include <algorithm>
#include <memory>

namespace testhttp {

namespace {

using namespace std::chrono_literals;

constexpr auto kTick = 200ms;

std::string Request(const std::string& query, const std::string& headers = "") {
    return "GET /?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const HostileKind& kind) {
    return out << kind.name;
}

std::vector<HostileKind> HostileKinds() {
    // The slow_head opening lacks the blank line that ends a head, so each tick adds one more
    // header line and the request never completes.
    return {
        {"slow_body", Request("UPDRADIOHD()", "Content-Length: 100000\r\n"), "x"},
        {"slow_head", "GET /?UPDAP() HTTP/1.1\r\nHost: 127.0.0.1\r\n", "X-Slow: 1\r\n"},
        {"never_reading", Request("TESTVARS()"), ""},
    };
}

// The kind and address are captured by value, so the thread does not rely on the caller's
// arguments after the constructor returns.
HostileCrowd::HostileCrowd(int port, const HostileKind& kind, int count, const std::string& from)
    : thread_([this, port, kind, count, from] {
          std::vector<std::unique_ptr<Connection>> connections(count);
          const auto open = [&](std::unique_ptr<Connection>& connection) {
              connection = std::make_unique<Connection>(port, from);
              connection->Send(kind.opening);
          };
          for (auto& connection : connections) {
              open(connection);
          }
          ready_ = true;
          while (!stop_) {
              std::this_thread::sleep_for(kTick);
              for (auto& connection : connections) {
                  // An empty tick means the connection only waits, so it is never checked or
                  // reopened. A failed send means the server let go, and a new connection sends
                  // the opening again.
                  if (!kind.tick.empty() && !connection->Send(kind.tick)) {
                      open(connection);
                  }
              }
          }
      }) {
    // Blocks until every connection is open, so a test measures the server while the whole crowd
    // holds it.
    while (!ready_) {
        std::this_thread::sleep_for(1ms);
    }
}

HostileCrowd::~HostileCrowd() {
    stop_ = true;
    thread_.join();
}

AppPolls PollAsAnApp(int port, const std::string& from, std::chrono::milliseconds how_long,
                     const std::function<bool(const Reply&)>& answered) {
    AppPolls polls;
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        const Reply reply = Exchange(port, Request("UPDCOCKPIT()"), 10s, from);
        polls.longest_ms = std::max(polls.longest_ms, std::chrono::duration<double, std::milli>(
                                                          std::chrono::steady_clock::now() - start)
                                                          .count());
        // Every attempt is counted: a reply that failed to connect or timed out counts as bad
        // unless `answered` accepts it.
        ++(answered(reply) ? polls.answered : polls.bad);
        std::this_thread::sleep_for(50ms);
    }
    return polls;
}

}  // namespace testhttp
