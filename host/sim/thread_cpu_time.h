// The processor time the calling thread has used: what the plugin's code costs the main thread,
// without the time the thread waited while other threads had the processor. Any thread.
#pragma once

#include <chrono>
#include <optional>

// Nothing where the system counts a thread's time too coarsely to time a frame (Windows counts
// it in ticks of 15.6 ms).
std::optional<std::chrono::nanoseconds> ThreadCpuTime();
