// twxpl-sim's standard output, one writer for every thread: the plugin's log texts pass through
// byte for byte, every other line is written whole. Output is flushed once a frame (FlushOutput),
// not per line: a burst of cockpit writes would otherwise cost the frame a system call each.
// Any thread (the host reports an SDK call off the main thread on the thread that made it).
#pragma once

#include <string>

namespace sim {

// Main thread, once at start, before any output: standard output and standard error pass every
// byte as written (Windows would otherwise write each "\n" as "\r\n").
void MakeOutputBinary();

// A log text exactly as the plugin handed it to XPLMDebugString.
void WriteLogText(const std::string& text);

// A whole line, "\n" added. Starts on a fresh line when a log text left one open, so that a
// line of twxpl-sim's own is never glued to the plugin's.
void WriteLine(const std::string& line);

// WriteLine with the "sim: " prefix that marks twxpl-sim's own lines.
void Report(const std::string& text);

// Hands everything written so far to standard output.
void FlushOutput();

}  // namespace sim
