#include "support/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "XPLMUtilities.h"
#include "support/classic_numbers.h"
#include "support/log_queue.h"
#include "support/main_thread.h"

namespace {

std::mutex queue_mutex;  // guards queue; held for no SDK call
LogQueue queue;

// A line from the network side is cut to a bounded length.
std::string Bounded(const char* text) {
    std::string line(text);
    if (line.size() > kQueuedLineMax) {
        const std::string mark = line.back() == '\n' ? "...\n" : "...";
        line.resize(kQueuedLineMax - mark.size());
        line += mark;
    }
    return line;
}

}  // namespace

void Log(const char* format, ...) noexcept {
    char buf[kLogLineMax + 1];
    buf[0] = '\0';
    va_list args;
    va_start(args, format);
    WithClassicNumbers([&] { std::vsnprintf(buf, sizeof buf, format, args); });
    va_end(args);
    // A line that cannot be kept (no memory left) is lost rather than thrown at the caller, which
    // may be on its way out of a failure already.
    try {
        if (OnMainThread()) {
            FlushLog();
            XPLMDebugString(buf);
        } else {
            std::string line = Bounded(buf);
            std::lock_guard<std::mutex> lock(queue_mutex);
            queue.Add(format, std::move(line), LogQueue::Clock::now());
        }
    } catch (...) {
    }
}

void FlushLog(std::size_t max_lines) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        lines = queue.Take(max_lines, LogQueue::Clock::now());
    }
    for (const std::string& line : lines) {
        XPLMDebugString(line.c_str());
    }
}

void ForgetLogKinds() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue.ForgetKinds();
}
