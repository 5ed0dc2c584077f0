// The plugin loaded into the stand-in host as X-Plane would: a plugin folder with its own
// twxpl.ini, the entry points called on the test thread (the host's main thread), and helpers
// that keep frames running while clients on other threads talk to the server.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "raw_http.h"
#include "xplm/host_control.h"

extern "C" {
int XPluginStart(char* outName, char* outSig, char* outDesc);
void XPluginStop(void);
int XPluginEnable(void);
void XPluginDisable(void);
void XPluginReceiveMessage(int inFrom, int inMsg, void* inParam);
}

class PluginInHost {
  public:
    // Writes "server_port=0" (any free port) to the settings file, then starts and enables the
    // plugin.
    PluginInHost();
    // Disables and stops the plugin, removes the plugin folder.
    ~PluginInHost();
    PluginInHost(const PluginInHost&) = delete;
    PluginInHost& operator=(const PluginInHost&) = delete;

    void WriteSettings(const std::string& text);
    void RemoveSettings();
    void Choose(const std::string& item);  // "Start server" or "Stop server"
    // Chooses `item` ("Start server", or "Start with X-Plane" turning it on) and runs frames until
    // the start has been made or has failed, as a start that follows a stop is made at a frame;
    // returns the port the server listens on, as the plugin logs it, 0 when it did not start.
    int Start(const std::string& item = "Start server");
    // Runs frames until a start asked for before the log held `log_entries` entries has been made
    // or has failed (see Start).
    int AwaitStart(std::size_t log_entries);
    // Any thread. The port of the last start seen by Start or AwaitStart.
    int port() const { return port_; }
    const std::string& plugin_folder() const { return folder_; }
    // The settings file's path as the plugin forms it from its own file's and logs it:
    // "<plugin folder>/twxpl.ini", with "/" as in X-Plane's native paths.
    std::string logged_ini_path() const;

    // Runs `client` on another thread and frames on this one until it returns.
    template <typename Client>
    auto WithFrames(Client client) -> decltype(client()) {
        auto done = std::async(std::launch::async, std::move(client));
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            xphost::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done.get();
    }

    testhttp::Reply Get(const std::string& target) {
        return WithFrames([&] { return testhttp::Get(port_, target); });
    }
    testhttp::Reply Exchange(const std::string& request) {
        return WithFrames([&] { return testhttp::Exchange(port_, request); });
    }

  private:
    std::atomic<int> port_{0};
    std::string folder_;  // the temporary ".../plugins/Tarnwing"
};

// True when the body ends in ";ok;" and the signature of its own text under `secret`.
bool SignatureVerifies(const std::string& body, const std::string& secret = "cupOfCheer");

// True when `reply` is the plugin's whole answer to "/?<query>": a 200 whose Content-Length is
// the body's, and a body that starts with the query's method and verifies under the default
// secret. Any thread.
bool IsSignedReplyTo(const testhttp::Reply& reply, const std::string& query);
