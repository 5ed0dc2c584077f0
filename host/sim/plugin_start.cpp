/*
 * Points the host at the plugin's file, then runs XPluginStart and XPluginEnable under
 * TimePluginCall, reporting the three identity texts, the path mode and whether enabling
 * succeeded.
 */
#include "plugin_start.h"

#include "output.h"
#include "plugin_time.h"
#include "xplm/host_control.h"

namespace sim {

std::chrono::steady_clock::duration StartAndEnable(LoadedPlugin& plugin) {
    xphost::SetPluginPath(plugin.Path());
    Report("plugin file: " + plugin.Path());
    PluginIdentity identity;
    const PluginTime start = TimePluginCall([&] { identity = plugin.Start(); });
    ReportTook("XPluginStart", start);
    Report("plugin name: " + identity.name);
    Report("plugin signature: " + identity.signature);
    Report("plugin description: " + identity.description);
    Report(xphost::NativePathsEnabled() ? "plugin paths: native (XPLM_USE_NATIVE_PATHS)"
                                        : "plugin paths: legacy");
    bool enabled = false;
    const PluginTime enable = TimePluginCall([&] { enabled = plugin.Enable(); });
    if (enabled) {
        ReportTook("XPluginEnable", enable);
    } else {
        Report("the plugin refused to be enabled");
    }
    // The enable time counts even when the plugin refused, since the call still held the thread.
    return start.wall + enable.wall;
}

}  // namespace sim
