// Where every request enters the plugin: the HTTP library's begin-request hook.
#pragma once

#include <civetweb.h>

#include <atomic>
#include <string>

#include "protocol/addresses_seen.h"
#include "protocol/app_requests.h"
#include "settings/settings.h"

// What the requests of one server start share, handed to the library as its user data: the
// settings of that start, whether requests are still taken, how many are inside the plugin, and
// the clients seen. Lives until the library has stopped.
class ServingState {
  public:
    explicit ServingState(const Settings& start_settings) : settings(start_settings) {}

    const Settings settings;
    std::atomic<bool> accepting{true};
    std::atomic<int> requests_inside{0};
    AppRequests requests;
    AddressesSeen told_read_only;  // clients told that read_only keeps their writes out
    AddressesSeen refused;         // clients the access list turned away
};

// HTTP worker thread. Answers the request and returns 1 (answered): the library adds nothing.
int begin_request_handler(mg_connection* conn);
