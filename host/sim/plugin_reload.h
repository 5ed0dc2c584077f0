// X-Plane's "Reload plugins" (XPLMReloadPlugins): between two frames, on the main thread,
// XPluginDisable (when the plugin is enabled), XPluginStop, the plugin forgotten by the host and
// its file unloaded, the file loaded again, XPluginStart and XPluginEnable, as at the
// simulator's start. Main thread only.
#pragma once

#include "plugin_loader.h"
#include "process_state.h"

namespace sim {

enum class ReloadKind {
    Unload,      // the file leaves the process (Linux, Windows), unless the system keeps it
    KeepLoaded,  // the file stays loaded with its statics as XPluginStop left them: macOS never
                 // unloads an image that holds thread-local variables
};

// Reports each entry point's time, whether the file left the process, what the process holds
// once the plugin has stopped ("sim: plugin stopped: ...") against what it held before the
// plugin's first start, and the time the whole reload held the main thread ("sim: reload took
// N ms"). Throws PluginLoadError when the file does not load again.
void ReloadPlugin(LoadedPlugin& plugin, ReloadKind kind, const ProcessState& before_plugin);

}  // namespace sim
