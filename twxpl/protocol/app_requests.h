// The apps' requests of one server start, for the pilot: which address asked last and when, which
// address asks for the first time, and which address allowed_clients refused last. Any thread; a
// worker holds the lock for the copy of a short text.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "protocol/addresses_seen.h"

class AppRequests {
  public:
    using Clock = std::chrono::steady_clock;

    struct Last {
        std::string address;  // "192.168.1.23", as ClientAddressText writes it
        Clock::time_point when;
    };

    // A request from `address` at `when`; true when it is the address's first.
    bool Record(const std::string& address, Clock::time_point when);

    std::optional<Last> LastRequest() const;

    // A connection from `address` that allowed_clients refused; true when it is the address's
    // first refusal.
    bool RecordRefusal(const std::string& address);

    std::optional<std::string> LastRefused() const;

  private:
    mutable std::mutex mutex_;  // guards last_ and last_refused_
    std::optional<Last> last_;
    std::optional<std::string> last_refused_;
    AddressesSeen seen_;
    AddressesSeen refused_;
};
