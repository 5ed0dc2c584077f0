#include "protocol/server.h"

#include <civetweb.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "XPLMUtilities.h"
#include "protocol/connection_admission.h"
#include "protocol/library_messages.h"
#include "protocol/library_stop.h"
#include "protocol/request_entry.h"
#include "protocol/start_failure.h"
#include "settings/client_ranges.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"
#include "support/thread_priority.h"

namespace {

// A client that sends nothing, or sends its request's head slowly, frees its worker after this long
// in all; so does one that does not read its reply. A body gets half a second more once the request
// is answered (BODY_DRAIN_MS in cmake/civetweb's request_body_time_limit.patch), and no address
// holds more than a few workers at once (connection_admission.h).
constexpr char kRequestTimeoutMs[] = "3000";

// A start asked for while a stop had not ended yet: made once it has.
struct WaitingStart {
    Settings settings;
    std::function<void()> after_start;
};

mg_context* ctx = nullptr;
mg_callbacks callbacks;
std::unique_ptr<ServingState> serving;  // while running
std::atomic<bool> server_started{false};
std::vector<int> listening_ports;  // while running
// The last stop, kept from its beginning until the next stop or the plugin's stop: by then it has
// long ended, so that ending its thread holds no one.
std::optional<LibraryStop> last_stop;
bool last_stop_logged = false;
std::optional<WaitingStart> waiting_start;

// The library's process-wide state (a thread-local key whose destructor is in the plugin file, its
// locks; Winsock on Windows) is made at each start and released by the stop after it, so that
// none of it stays registered in the process once the plugin is unloaded: left to mg_start2, it
// is made once and never released. IPv6 is built in, so asking for it tells success (the
// feature comes back) from failure (0).
constexpr unsigned kLibraryFeatures = MG_FEATURES_IPV6;

// Every thread the library starts runs below the simulator's main thread; each worker has a cache
// of its own, which the library hands to the requests it serves.
constexpr int kLibraryWorkerThread = 1;

void* StartLibraryThread(const mg_context*, int thread_type) {
    LowerThisThreadPriority();
    return thread_type == kLibraryWorkerThread ? NewWorkerCache() : nullptr;
}

void EndLibraryThread(const mg_context*, int, void* thread_pointer) {
    DeleteWorkerCache(static_cast<WorkerCache*>(thread_pointer));
}

// "TW: Server stopped", once a stop, on the main thread, as soon as it sees the stop ended.
void LogEndedStop() {
    if (last_stop && last_stop->Done() && !last_stop_logged) {
        last_stop_logged = true;
        Log("TW: Server stopped\n");
    }
}

// The ports the library really listens on, logged: the settings may name "0" (any free port).
// In the order of the setting's entries.
std::vector<int> ReadListeningPorts() {
    constexpr int kMaxPorts = 16;
    constexpr int kIPv6 = 3;  // the library's protocol number of an IPv6 socket
    mg_server_port ports[kMaxPorts];
    const int count = mg_get_server_ports(ctx, kMaxPorts, ports);
    std::vector<int> listening;
    for (int i = 0; i < count; ++i) {
        Log("TW: Listening on port %d%s\n", ports[i].port,
            ports[i].protocol == kIPv6 ? " (IPv6)" : "");
        listening.push_back(ports[i].port);
    }
    return listening;
}

// The start itself, once no stop is under way.
void StartNow(const Settings& settings) {
    LogEndedStop();
    Log("TW: Starting server on port %s\n", settings.server_port.c_str());
    XPLMGetVersions(&MainThreadSnapshot().x_version, nullptr, nullptr);
    RefreshAndPublish();
    auto state = std::make_unique<ServingState>(settings);
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.begin_request = begin_request_handler;
    callbacks.log_message = library_log_message;
    callbacks.init_thread = StartLibraryThread;
    callbacks.exit_thread = EndLibraryThread;
    callbacks.admit_connection = admit_connection_handler;
    callbacks.release_connection = release_connection_handler;
    const std::string access_control = AccessControlList(settings.allowed_clients);
    std::vector<const char*> options = {"listening_ports", state->settings.server_port.c_str(),
                                        "request_timeout_ms", kRequestTimeoutMs};
    if (!access_control.empty()) {
        options.insert(options.end(), {"access_control_list", access_control.c_str()});
    }
    options.push_back(nullptr);
    mg_init_data init{&callbacks, state.get(), options.data()};
    char error_text[256] = "";
    mg_error_data error{nullptr, error_text, sizeof error_text};
    StartMessages start_messages;
    bool library_ready = false;
    try {
        MainThreadWork().Open();
        library_ready = mg_init_library(kLibraryFeatures) == kLibraryFeatures;
        if (library_ready) {
            ctx = mg_start2(&init, &error);
        } else {
            std::snprintf(error_text, sizeof error_text, "The HTTP library could not start");
        }
    } catch (const std::system_error& failure) {
        std::snprintf(error_text, sizeof error_text, "%s", failure.what());
    }
    if (ctx == nullptr) {
        if (library_ready) {
            mg_exit_library();
        }
        MainThreadWork().Close();
        MainThreadWork().TakeReleaseThread().reset();  // idle: ends at once
        const StartFailure failure = ExplainStartFailure(start_messages.Messages(), error_text);
        Log("TW: Server could not start on port %s\n", settings.server_port.c_str());
        Log("TW: %s\n", failure.reason.c_str());
        XPLMSpeakString(("Tarnwing server could not start: " + failure.spoken).c_str());
        return;
    }
    serving = std::move(state);
    server_started = true;
    listening_ports = ReadListeningPorts();
    XPLMSpeakString("Tarnwing server starting...");
    Log("TW: Server started\n");
}

}  // namespace

void StartServer(const Settings& settings, std::function<void()> after_start) {
    if (ServerRunning()) {
        return;
    }
    if (last_stop && !last_stop->Done()) {
        last_stop->Hurry();
        waiting_start = WaitingStart{settings, std::move(after_start)};
        return;
    }
    StartNow(settings);
    if (after_start) {
        after_start();
    }
}

void StopServer() {
    waiting_start.reset();
    if (!server_started) {
        return;
    }
    server_started = false;
    serving->accepting = false;
    listening_ports.clear();
    MainThreadWork().Close();
    try {
        MainThreadWork().RunPending();
    } catch (const std::exception& failure) {
        Log("TW: refresh after the last writes failed: %s\n", failure.what());
    }
    // Whatever fails from here on, the library is stopped before this returns or on the stop's
    // thread: never left running into the plugin's unloading.
    last_stop.reset();
    last_stop_logged = false;
    last_stop.emplace(ctx, std::move(serving), MainThreadWork().TakeReleaseThread());
    ctx = nullptr;
    try {
        last_stop->Begin();
    } catch (const std::exception& failure) {
        Log("TW: stopping the server on the main thread: %s\n", failure.what());
        last_stop->StopHere();
    } catch (...) {
        Log("TW: stopping the server on the main thread\n");
        last_stop->StopHere();
    }
    LogEndedStop();
}

void ServerFrame() {
    if (server_started) {
        MainThreadWork().RunPending();
    }
    LogEndedStop();
    if (waiting_start && last_stop->Done()) {
        WaitingStart start = std::move(*waiting_start);
        waiting_start.reset();
        StartNow(start.settings);
        if (start.after_start) {
            start.after_start();
        }
    }
}

void NoteEndedStop() {
    LogEndedStop();
}

void FinishStopping() {
    waiting_start.reset();
    if (last_stop) {
        last_stop.reset();  // hurries the stop and waits for its end
        if (!last_stop_logged) {
            last_stop_logged = true;
            Log("TW: Server stopped\n");
        }
    }
}

bool ServerRunning() {
    return server_started || waiting_start;
}

std::vector<int> ListeningPorts() {
    return listening_ports;
}

std::optional<AppRequests::Last> LastAppRequest() {
    return serving ? serving->requests.LastRequest() : std::nullopt;
}

std::optional<std::string> LastRefusedClient() {
    return serving ? serving->requests.LastRefused() : std::nullopt;
}
