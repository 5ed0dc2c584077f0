// Client addresses a server start has seen, or other short texts from clients (a web page's
// origin, a host name), so that what is said about a client is said once.
// Any thread: the lock is held for one lookup.
#pragma once

#include <mutex>
#include <set>
#include <string>

class AddressesSeen {
  public:
    // True the first time `address` comes; a bounded number of addresses is remembered, and
    // beyond them none is new.
    bool FirstTime(const std::string& address);

  private:
    static constexpr std::size_t kRemembered = 256;

    std::mutex mutex_;  // guards seen_
    std::set<std::string> seen_;
};
