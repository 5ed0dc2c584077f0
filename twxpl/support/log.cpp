#include "support/log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "XPLMUtilities.h"
#include "support/classic_numbers.h"
#include "support/main_thread.h"

namespace {

std::mutex queue_mutex;  // guards queued_lines and dropped_lines; held for no SDK call
std::deque<std::string> queued_lines;
std::size_t dropped_lines = 0;

void Queue(std::string line) {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (queued_lines.size() >= kLogQueueMax) {
        ++dropped_lines;
        return;
    }
    queued_lines.push_back(std::move(line));
}

}  // namespace

void Log(const char* format, ...) {
    char buf[kLogLineMax + 1];
    buf[0] = '\0';
    va_list args;
    va_start(args, format);
    WithClassicNumbers([&] { std::vsnprintf(buf, sizeof buf, format, args); });
    va_end(args);
    if (OnMainThread()) {
        FlushLog();
        XPLMDebugString(buf);
    } else {
        Queue(buf);
    }
}

void FlushLog() {
    std::deque<std::string> lines;
    std::size_t dropped;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        lines.swap(queued_lines);
        dropped = std::exchange(dropped_lines, 0);
    }
    for (const std::string& line : lines) {
        XPLMDebugString(line.c_str());
    }
    if (dropped > 0) {
        char note[64];
        std::snprintf(note, sizeof note, "TW: %zu log lines dropped\n", dropped);
        XPLMDebugString(note);
    }
}
