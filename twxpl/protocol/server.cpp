#include "protocol/server.h"

#include <civetweb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include "XPLMProcessing.h"
#include "XPLMUtilities.h"
#include "protocol/dispatch.h"
#include "protocol/query.h"
#include "protocol/signature.h"
#include "protocol/test_page.h"
#include "shell/settings.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"
#include "support/text.h"

namespace {

mg_context* ctx = nullptr;
mg_callbacks callbacks;
std::atomic<bool> server_started{false};

// Requests arriving while the server stops are turned away at once; those already in the plugin
// finish and send their replies before the library is told to stop (after which it sends nothing).
std::atomic<bool> accepting{false};
std::atomic<int> requests_in_plugin{0};
constexpr auto kDrainLimit = std::chrono::seconds(2);

class InPlugin {
  public:
    InPlugin() { ++requests_in_plugin; }
    ~InPlugin() { --requests_in_plugin; }
    InPlugin(const InPlugin&) = delete;
    InPlugin& operator=(const InPlugin&) = delete;
};

// The status line and headers of each kind of reply; the body follows the empty line.
constexpr char kPageHead[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n";
constexpr char kSignedHead[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/json\r\nContent-Length: %d\r\n\r\n";
constexpr char kBusyHead[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n";
constexpr char kFailureHead[] =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: "
    "%d\r\n\r\n";

// The whole reply in one piece, so it leaves in one write.
std::string Framed(const char* head, const std::string& body) {
    char head_text[160];
    std::snprintf(head_text, sizeof head_text, head, static_cast<int>(body.size()));
    return head_text + body;
}

void Send(mg_connection* conn, const std::string& reply) {
    mg_write(conn, reply.data(), reply.size());
}

// Each worker keeps the last read reply it signed: until the main thread publishes again, the
// same query would be answered with the same bytes.
struct CachedReply {
    std::uint64_t generation = 0;
    std::string query;
    std::string reply;
};
thread_local CachedReply last_read_reply;

// HTTP worker thread. The request's refresh is the snapshot the main thread published last;
// cockpit writes are handed to the main thread by get_response.
int begin_request_handler(mg_connection* conn) {
    const InPlugin in_plugin;
    if (!accepting) {
        Send(conn, Framed(kBusyHead, "server stopping"));
        return 1;
    }
    try {
        const char* query_string = mg_get_request_info(conn)->query_string;
        if (query_string != nullptr && last_read_reply.generation == PublishedGeneration() &&
            last_read_reply.query == query_string) {
            Send(conn, last_read_reply.reply);
            return 1;
        }
        const Publication current = LatestPublication();
        if (query_string == nullptr) {
            Send(conn, Framed(kPageHead, TestPage(current.snapshot.x_version)));
            return 1;
        }
        const std::string query = query_string;
        const std::string method = get_query_method(query);
        const std::string record = get_response(method, query, current.snapshot);
        const std::string reply =
            Framed(kSignedHead, ssprintf("%s;%s;ok;%s", method.c_str(), record.c_str(),
                                         get_validated_hash(method, record).c_str()));
        Send(conn, reply);
        if (IsReadOnlyMethod(method)) {
            last_read_reply = {current.generation, query, reply};
        }
    } catch (const MainThreadBusy& busy) {
        Send(conn,
             Framed(kBusyHead, std::string("simulator busy, nothing was written: ") + busy.what()));
    } catch (const std::exception& failure) {
        Log("TW: request failed: %s\n", failure.what());
        Send(conn, Framed(kFailureHead, "internal error"));
    } catch (...) {
        Send(conn, Framed(kFailureHead, "internal error"));
    }
    return 1;
}

// Main thread, every frame while the server runs: fresh values for the readers, then the
// waiting cockpit writes, then the log lines the workers queued.
float ServerFrame(float, float, int, void*) {
    try {
        RefreshAndPublish();
        MainThreadWork().RunPending();
        FlushLog();
    } catch (const std::exception& failure) {
        Log("TW: frame skipped: %s\n", failure.what());
    }
    return -1.0f;
}

}  // namespace

void StartServer() {
    if (server_started) {
        return;
    }
    UpdateServerPort();
    Log("TW: Starting server on port %s\n", server_port.c_str());
    const char* options[] = {"listening_ports", server_port.c_str(), nullptr};
    XPLMGetVersions(&MainThreadSnapshot().x_version, nullptr, nullptr);
    RefreshAndPublish();
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.begin_request = begin_request_handler;
    MainThreadWork().Open();
    accepting = true;
    XPLMRegisterFlightLoopCallback(ServerFrame, -1.0f, nullptr);
    ctx = mg_start(&callbacks, nullptr, options);
    if (ctx == nullptr) {
        accepting = false;
        XPLMUnregisterFlightLoopCallback(ServerFrame, nullptr);
        MainThreadWork().Close();
        Log("TW: Server could not start on port %s\n", server_port.c_str());
        XPLMSpeakString("Tarnwing server could not start");
        return;
    }
    server_started = true;
    XPLMSpeakString("Tarnwing server starting...");
    Log("TW: Server started\n");
}

void StopServer() {
    if (!server_started) {
        return;
    }
    // Writes already handed over run; later ones are answered 503, so no worker waits for the
    // main thread while mg_stop waits for the workers.
    accepting = false;
    MainThreadWork().Close();
    MainThreadWork().RunPending();
    const auto drain_deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (requests_in_plugin > 0 && std::chrono::steady_clock::now() < drain_deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    mg_stop(ctx);
    server_started = false;
    XPLMUnregisterFlightLoopCallback(ServerFrame, nullptr);
    FlushLog();
}

bool ServerRunning() {
    return server_started;
}
