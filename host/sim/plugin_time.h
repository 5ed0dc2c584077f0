// How long the plugin holds the simulator's main thread: for a frame's flight loops, a menu
// choice, an enable or disable, the entry points at exit. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace sim {

struct PluginTime {
    std::chrono::steady_clock::duration wall;     // from the call to its return
    std::optional<std::chrono::nanoseconds> cpu;  // the main thread's processor time in it,
                                                  // where the system counts it finely
};

// Runs `call` and returns how long it took. What the host shows for the call is written after
// the measured time, so that formatting and writing it is not charged to the plugin.
PluginTime TimePluginCall(const std::function<void()>& call);

// "sim: WHAT took N ms", to a tenth of a millisecond.
void ReportTook(const std::string& what, const PluginTime& took);

}  // namespace sim
