// The plugin's lines in the simulator's log. Log adds nothing: callers write "TW: " and "\n".
#pragma once

#include <cstddef>

// Any thread. A line formed on the main thread goes to the host at once (after any queued
// lines); a line formed on another thread is queued for the main thread, whole. A line longer
// than kLogLineMax characters is cut to that length.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Main thread: hands every queued line to the host, in the order they were formed.
void FlushLog();

constexpr std::size_t kLogLineMax = 4095;

// Lines queued while the main thread does not flush (the simulator is frozen) are bounded; the
// surplus is dropped and counted in one line at the next flush.
constexpr std::size_t kLogQueueMax = 1000;
