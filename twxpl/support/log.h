// The plugin's lines in the simulator's log. Log adds nothing: callers write "TW: " and "\n".
#pragma once

#include <cstddef>
#include <limits>

#include "support/printf_format.h"

// Any thread. A line formed on the main thread goes to the host at once (after every queued
// line); a line formed on another thread is queued for the main thread, whole, and is subject to
// the network side's limits (see LogQueue): it is cut to kQueuedLineMax characters, and per kind
// (format) only a few a minute pass, the rest folded into one line. A line longer than
// kLogLineMax characters is cut to that length. Never throws: a line that cannot be kept is lost.
void Log(const char* format, ...) noexcept TWXPL_PRINTF_FORMAT(1, 2);

// Main thread: hands at most `max_lines` queued lines to the host, in the order they were formed,
// after the summaries of held-back lines that are due.
void FlushLog(std::size_t max_lines = std::numeric_limits<std::size_t>::max());

// Main thread, when the log closes (the plugin stops): hands every queued line to the host, and
// the summaries of the lines held back whose minute is not over yet.
void FlushLogAtStop();

// Main thread: every kind of line starts afresh, as in a plugin just loaded; the lines held back
// so far are summarized first.
void ForgetLogKinds();

constexpr std::size_t kLogLineMax = 4095;
constexpr std::size_t kQueuedLineMax = 255;
