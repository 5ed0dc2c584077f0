// The console's commands, one a line. Main thread only: every host and plugin call here happens
// between two frames, as a pilot's action in X-Plane does.
#pragma once

#include <string>

#include "plugin_loader.h"
#include "plugin_reload.h"
#include "process_state.h"

namespace sim {

class ConsoleCommands {
  public:
    // `before_plugin`: what the process held before the plugin's first start, which every
    // reload compares with.
    ConsoleCommands(LoadedPlugin& plugin, const ProcessState& before_plugin)
        : plugin_(plugin), before_plugin_(before_plugin) {}

    // Runs one console line; "quit" asks for the shutdown the main loop carries out. Throws
    // PluginLoadError when a reload cannot load the plugin again.
    void Run(const std::string& line);

    // X-Plane's Reload plugins (see ReloadPlugin). Throws PluginLoadError.
    void Reload(ReloadKind kind);

  private:
    void Set(const std::string& arguments);
    void Get(const std::string& path);
    void Choose(const std::string& item);
    void Freeze(const std::string& seconds_text);
    void Enable();
    void Disable();

    LoadedPlugin& plugin_;
    const ProcessState before_plugin_;
};

}  // namespace sim
