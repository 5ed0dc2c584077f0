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
#include "protocol/request_entry.h"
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

// The ports the library really listens on, logged: the settings may name "0" (any free port), a
// list, or a form such as "0x46A0" that the library reads its own way.
std::vector<int> ReadListeningPorts() {
    constexpr int kMaxPorts = 16;
    constexpr int kIPv6 = 2;
    mg_server_port ports[kMaxPorts];
    const int count = mg_get_server_ports(ctx, kMaxPorts, ports);
    std::vector<int> ipv4;
    std::vector<int> ipv6;
    for (int i = 0; i < count; ++i) {
        Log("TW: Listening on port %d%s\n", ports[i].port,
            ports[i].protocol == kIPv6 ? " (IPv6)" : "");
        (ports[i].protocol == kIPv6 ? ipv6 : ipv4).push_back(ports[i].port);
    }
    ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
    return ipv4;
}

// The library's list of who may connect: everyone else is turned away as the connection is made.
std::string AccessControlList(const std::vector<std::string>& allowed_clients) {
    std::string list;
    for (const std::string& range : allowed_clients) {
        list += (list.empty() ? "+" : ",+") + range;
    }
    return list;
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
    ctx = mg_start2(&init, &error);
    if (ctx == nullptr) {
        MainThreadWork().Close();
        Log("TW: Server could not start on port %s\n", settings.server_port.c_str());
        if (error_text[0] != '\0') {
            Log("TW: %s\n", error_text);
        }
        XPLMSpeakString("Tarnwing server could not start");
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
