// The plugin's worker threads (the HTTP library's and its own) run below the simulator's main
// thread: when the main thread wakes one, the system lets the worker run on a free processor or
// once the main thread has given its processor up, never in the main thread's place.
#pragma once

// Any thread: lowers the calling thread only. A system that refuses leaves it as it was.
void LowerThisThreadPriority() noexcept;
