#include "protocol/server.h"

#include <civetweb.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "XPLMUtilities.h"
#include "protocol/library_messages.h"
#include "protocol/request_entry.h"
#include "protocol/start_failure.h"
#include "settings/client_ranges.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"

namespace {

// A client that sends nothing, or sends its request slowly, frees its worker after this long; so
// does one that does not read its reply.
constexpr char kRequestTimeoutMs[] = "3000";

// Replies already on their way when a stop begins may finish for this long before the library
// closes their connections; a quitting simulator does not wait for them.
constexpr auto kReplyGrace = std::chrono::milliseconds(500);

// The library's stop, on a thread of its own. The requests of the stopped start may use its
// serving state until the library has stopped.
class Stopping {
  public:
    // Takes the state over once the thread has started; leaves it where it was when no thread
    // could be started (std::system_error).
    Stopping(mg_context* ctx, std::unique_ptr<ServingState>& state) : state_(std::move(state)) {
        try {
            thread_ = std::thread([this, ctx] { Stop(ctx); });
        } catch (...) {
            state = std::move(state_);
            throw;
        }
    }
    ~Stopping() {
        hurry_ = true;
        thread_.join();
    }
    Stopping(const Stopping&) = delete;
    Stopping& operator=(const Stopping&) = delete;

    bool Done() const { return done_; }

  private:
    void Stop(mg_context* ctx) {
        const auto deadline = std::chrono::steady_clock::now() + kReplyGrace;
        while (state_->requests_inside > 0 && !hurry_ &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mg_stop(ctx);
        done_ = true;
    }

    std::unique_ptr<ServingState> state_;
    std::atomic<bool> hurry_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

mg_context* ctx = nullptr;
mg_callbacks callbacks;
std::unique_ptr<ServingState> serving;  // while running
std::unique_ptr<Stopping> stopping;     // from a stop until it has ended
std::atomic<bool> server_started{false};
std::vector<int> listening_ports;  // while running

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

}  // namespace

void StartServer(const Settings& settings) {
    if (server_started) {
        return;
    }
    FinishStopping();
    Log("TW: Starting server on port %s\n", settings.server_port.c_str());
    XPLMGetVersions(&MainThreadSnapshot().x_version, nullptr, nullptr);
    RefreshAndPublish();
    auto state = std::make_unique<ServingState>(settings);
    std::memset(&callbacks, 0, sizeof callbacks);
    callbacks.begin_request = begin_request_handler;
    callbacks.log_message = library_log_message;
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
    MainThreadWork().Open();
    StartMessages start_messages;
    ctx = mg_start2(&init, &error);
    if (ctx == nullptr) {
        MainThreadWork().Close();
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

void StopServer() {
    if (!server_started) {
        return;
    }
    serving->accepting = false;
    listening_ports.clear();
    MainThreadWork().Close();
    MainThreadWork().RunPending();
    server_started = false;
    try {
        stopping = std::make_unique<Stopping>(ctx, serving);
    } catch (const std::system_error& failure) {
        // No thread for the stop: the library stops here, holding the main thread, rather than
        // being left running.
        Log("TW: stopping the server on the main thread: %s\n", failure.what());
        mg_stop(ctx);
        serving.reset();
        Log("TW: Server stopped\n");
    }
}

void FinishStopping() {
    if (stopping) {
        stopping.reset();
        Log("TW: Server stopped\n");
    }
}

void FinishStoppingIfDone() {
    if (stopping && stopping->Done()) {
        FinishStopping();
    }
}

bool ServerRunning() {
    return server_started;
}

std::vector<int> ListeningPorts() {
    return listening_ports;
}

std::optional<AppRequests::Last> LastAppRequest() {
    return serving ? serving->requests.LastRequest() : std::nullopt;
}
