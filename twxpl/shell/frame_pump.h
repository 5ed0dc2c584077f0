// The plugin's work each frame, on the simulator's main thread, while the plugin is enabled:
// while the server runs, the cockpit writes waiting and one refresh and publication of the flight
// snapshot; the end of a stop, and the start that waited for it; the menu follows the network and
// the apps' requests; the queued log lines go to the simulator's log, a bounded number a frame.
// Main thread only.
#pragma once

void StartFramePump();
void StopFramePump();
