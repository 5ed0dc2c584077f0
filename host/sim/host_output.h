// Shows what happens inside the stand-in host on standard output: the plugin's log texts as
// written, "speak: TEXT", "sim: set PATH = VALUE" for each write by the plugin ("sim: refused
// write PATH = VALUE (read-only in X-Plane)" for one that X-Plane would ignore), "sim: command
// NAME" for each command it runs, and every SDK call made off the main thread.
#pragma once

namespace sim {

// Main thread, once at start.
void ConnectHostOutput();

// Main thread. From HoldHostOutput on, what the host shows for SDK calls on this thread is kept,
// in order, instead of written; WriteHeldHostOutput writes it out, byte for byte as it would have
// been, and lets the output through again. Calls from other threads are shown at once.
void HoldHostOutput();
void WriteHeldHostOutput();

}  // namespace sim
