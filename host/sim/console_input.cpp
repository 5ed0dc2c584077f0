/*
 * Collects the reading thread's chunks in partial_ until a line end arrives, then moves each
 * finished line to a queue guarded by mutex_. TakeLines swaps out the whole queue under a single
 * lock.
 */
#include "console_input.h"

#include <utility>

namespace sim {

ConsoleInput::ConsoleInput() : reader_([this](std::string_view bytes) { Received(bytes); }) {}

std::deque<std::string> ConsoleInput::TakeLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(lines_, {});
}

// An empty chunk ends the input: a last line without its line end still counts.
void ConsoleInput::Received(std::string_view bytes) {
    if (bytes.empty()) {
        if (!partial_.empty()) {
            Queue(std::exchange(partial_, {}));
        }
        return;
    }
    partial_.append(bytes);
    // Each pass takes one complete line off the front: a chunk "a\nb" queues "a" and leaves "b"
    // waiting.
    for (std::string::size_type end; (end = partial_.find('\n')) != std::string::npos;) {
        Queue(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
}

void ConsoleInput::Queue(std::string line) {
    // Drops the carriage return of a CRLF line end, so Windows input gives the same commands.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
}

}  // namespace sim
