// The plugin's end as X-Plane brings it about at exit: XPluginDisable (unless the plugin is
// already disabled), then XPluginStop, each reported with the time it held the main thread
// ("sim: XPluginDisable took N ms", "sim: XPluginStop took N ms"). Main thread only.
#pragma once

#include "plugin_loader.h"

namespace sim {

void DisableAndStop(LoadedPlugin& plugin);

}  // namespace sim
