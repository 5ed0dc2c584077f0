// Which thread is the simulator's main thread: the only one allowed to call the SDK.
#pragma once

// Main thread: called from XPluginStart (and by tests that play the host).
void MarkMainThread();

// Any thread. False before MarkMainThread has been called.
bool OnMainThread();
