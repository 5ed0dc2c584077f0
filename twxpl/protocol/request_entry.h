// Where every request enters the plugin: the HTTP library's begin-request hook.
#pragma once

#include <civetweb.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "settings/settings.h"

// What the requests of one server start share, handed to the library as its user data: the
// settings of that start, whether requests are still taken, and how many are inside the plugin.
// Lives until the library has stopped.
class ServingState {
  public:
    explicit ServingState(const Settings& start_settings) : settings(start_settings) {}

    // Any thread. True the first time a client address is seen here, so that a refusal is
    // logged once per client; a bounded number of addresses is remembered.
    bool FirstFrom(const std::string& address);

    const Settings settings;
    std::atomic<bool> accepting{true};
    std::atomic<int> requests_inside{0};

  private:
    std::mutex addresses_mutex_;  // guards addresses_seen_
    std::set<std::string> addresses_seen_;
};

// HTTP worker thread. Answers the request and returns 1 (answered): the library adds nothing.
int begin_request_handler(mg_connection* conn);
