// The console's commands, one a line. Main thread only: every host and plugin call here happens
// between two frames, as a pilot's action in X-Plane does.
#pragma once

#include <string>

#include "plugin_loader.h"

namespace sim {

class ConsoleCommands {
  public:
    explicit ConsoleCommands(LoadedPlugin& plugin) : plugin_(plugin) {}

    // Runs one console line; "quit" asks for the shutdown the main loop carries out.
    void Run(const std::string& line);

  private:
    void Set(const std::string& arguments);
    void Get(const std::string& path);
    void Choose(const std::string& item);
    void Freeze(const std::string& seconds_text);
    void Enable();
    void Disable();

    LoadedPlugin& plugin_;
};

}  // namespace sim
