// The simulator's frames: on the main thread, at a fixed rate, until a shutdown is requested.
// Each frame moves the aircraft, runs the plugin's flight loops, reloads the plugin when a reload
// is due, then runs the console commands that came in.
#pragma once

#include "aircraft.h"
#include "console_commands.h"
#include "console_input.h"
#include "frame_timing.h"

namespace sim {

struct MainLoopParts {
    Aircraft* aircraft;  // null: nothing moves
    ConsoleInput& input;
    ConsoleCommands& commands;
    FrameTiming& timing;          // gets the time each frame's flight loops took
    FrameTiming& cpu_timing;      // and the main thread's processor time in them, where counted
    double reload_every_seconds;  // 0: never
};

// Main thread. Throws PluginLoadError when a reload cannot load the plugin again.
void RunMainLoop(int frames_per_second, const MainLoopParts& parts);

}  // namespace sim
