// The plugin's start as X-Plane makes it, at its own start and after a reload: XPluginStart, then
// XPluginEnable, each reported with what the plugin gave and how long it held the main thread
// ("sim: XPluginStart took N ms"). Main thread only.
#pragma once

#include <chrono>

#include "plugin_loader.h"

namespace sim {

// The time the two entry points held the main thread together.
std::chrono::steady_clock::duration StartAndEnable(LoadedPlugin& plugin);

}  // namespace sim
