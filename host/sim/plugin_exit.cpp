/*
 * Disables the plugin only when it is enabled, then stops it, timing and reporting each call.
 */
#include "plugin_exit.h"

#include "plugin_time.h"

namespace sim {

void DisableAndStop(LoadedPlugin& plugin) {
    if (plugin.Enabled()) {
        ReportTook("XPluginDisable", TimePluginCall([&plugin] { plugin.Disable(); }));
    }
    ReportTook("XPluginStop", TimePluginCall([&plugin] { plugin.Stop(); }));
}

}  // namespace sim
