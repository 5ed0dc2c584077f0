// Shows what happens inside the stand-in host on standard output: the plugin's log texts as
// written, "speak: TEXT", "sim: set PATH = VALUE" for each write by the plugin ("sim: refused
// write PATH = VALUE (read-only in X-Plane)" for one that X-Plane would ignore), "sim: command
// NAME" for each command it runs, and every SDK call made off the main thread.
#pragma once

namespace sim {

// Main thread, once at start.
void ConnectHostOutput();

}  // namespace sim
