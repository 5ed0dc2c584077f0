/*
 * Runs one reload of a loaded plugin. It disables the plugin if enabled, stops it and lets the
 * host forget it; for an Unload reload it also unloads and reloads the file. It then starts and
 * enables the plugin again. Each step is timed through TimePluginCall, and its wall time is added
 * to a total reported at the end. After the stop, the process's threads, open files and resident
 * memory are compared with the state captured before the plugin's first start.
 */
#include "plugin_reload.h"

#include <chrono>
#include <string>
#include <thread>

#include "output.h"
#include "plugin_start.h"
#include "plugin_time.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

// A thread just joined can stay listed for a moment while the system tears it down.
constexpr auto kThreadsEndWithin = std::chrono::seconds(1);

// Polls every millisecond for up to one second until the thread count falls to the earlier one; it
// returns the last state either way, so threads still listed show up in the report.
ProcessState StateOnceThreadsEnd(long threads_before) {
    const auto deadline = std::chrono::steady_clock::now() + kThreadsEndWithin;
    ProcessState state = CurrentProcessState();
    while (state.threads > threads_before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state = CurrentProcessState();
    }
    return state;
}

std::string Counted(long value, const char* unit) {
    // A count the system does not give prints as "?", as in "? open files".
    return (value == ProcessState::kNotCounted ? std::string("?") : std::to_string(value)) + " " +
           unit;
}

std::string Shown(const ProcessState& state) {
    return Counted(state.threads, "threads") + ", " + Counted(state.open_files, "open files") +
           ", " + Counted(state.resident_kb, "kB resident");
}

}  // namespace

void ReloadPlugin(LoadedPlugin& plugin, ReloadKind kind, const ProcessState& before_plugin) {
    Report(kind == ReloadKind::Unload ? "reload: the plugin is unloaded and loaded again"
                                      : "reload: the plugin stays loaded, as on macOS");
    std::chrono::steady_clock::duration held{};
    if (plugin.Enabled()) {
        const PluginTime disable = TimePluginCall([&] { plugin.Disable(); });
        ReportTook("XPluginDisable", disable);
        held += disable.wall;
    }
    const PluginTime stop = TimePluginCall([&] { plugin.Stop(); });
    ReportTook("XPluginStop", stop);
    held += stop.wall;
    bool left = false;
    const PluginTime unload = TimePluginCall([&] {
        xphost::UnloadPlugin();
        if (kind == ReloadKind::Unload) {
            left = plugin.Unload();
        }
    });
    held += unload.wall;
    if (kind == ReloadKind::Unload) {
        ReportTook("unload", unload);
        Report(left ? "plugin unloaded: the file has left the process"
                    : "the system kept the plugin file loaded");
    }
    Report("plugin stopped: " + Shown(StateOnceThreadsEnd(before_plugin.threads)) +
           "; before its first start " + Shown(before_plugin));
    if (kind == ReloadKind::Unload) {
        std::string failure;  // thrown once the host's output is no longer held
        // Catching inside the lambda lets TimePluginCall reach WriteHeldHostOutput; an exception
        // thrown through it would skip that step.
        const PluginTime load = TimePluginCall([&] {
            try {
                plugin.Load();
            } catch (const PluginLoadError& error) {
                failure = error.what();
            }
        });
        if (!failure.empty()) {
            throw PluginLoadError(failure);
        }
        ReportTook("load", load);
        held += load.wall;
    }
    held += StartAndEnable(plugin);
    // No processor time is given, since the total sums only the wall times of separate calls.
    ReportTook("reload", {held, std::nullopt});
}

}  // namespace sim
