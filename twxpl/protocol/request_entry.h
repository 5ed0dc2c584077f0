// Where every request enters the plugin: the HTTP library's begin-request hook.
#pragma once

#include <civetweb.h>

#include <atomic>
#include <string>

#include "protocol/addresses_seen.h"
#include "protocol/app_requests.h"
#include "protocol/connection_cap.h"
#include "settings/settings.h"

// What the requests of one server start share, handed to the library as its user data: the
// settings of that start, this computer's host name, whether requests are still taken, how many
// are inside the plugin, the connections each client holds, and the clients seen. Lives until the
// library has stopped. Made on the main thread.
class ServingState {
  public:
    explicit ServingState(const Settings& start_settings);

    const Settings settings;
    const std::string own_host_name;  // in ComparableHostName's form
    std::atomic<bool> accepting{true};
    std::atomic<int> requests_inside{0};
    AppRequests requests;
    AddressesSeen told_read_only;    // clients told that read_only keeps their writes out
    AddressesSeen refused_pages;     // origins of web pages whose requests were refused
    AddressesSeen refused_names;     // host names requests were refused for
    AddressesSeen refused_browsers;  // clients whose browser's setters were refused
    ConnectionCap connections;
    AddressesSeen capped_clients;  // clients told that they hold as many connections as they may
};

// What a worker of the library keeps between its requests, made as the library starts the thread
// and freed as it ends it: a thread_local with a destructor is unsafe there, since MinGW's runtime
// frees its storage before running the destructor when a thread the C++ runtime did not start ends.
// Any thread; a null cache when there is no memory for one.
struct WorkerCache;
WorkerCache* NewWorkerCache() noexcept;
void DeleteWorkerCache(WorkerCache* cache) noexcept;

// HTTP worker thread. Answers the request and returns 1 (answered): the library adds nothing.
int begin_request_handler(mg_connection* conn);
