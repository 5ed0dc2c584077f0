#include "support/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "XPLMUtilities.h"
#include "support/classic_format.h"
#include "support/log_queue.h"
#include "support/main_thread.h"

namespace {

std::mutex queue_mutex;  // guards queue; held for no SDK call
LogQueue queue;

// A line from the network side is cut to a bounded length.
std::string Bounded(std::string line) {
    if (line.size() > kQueuedLineMax) {
        const std::string mark = line.back() == '\n' ? "...\n" : "...";
        line.resize(kQueuedLineMax - mark.size());
        line += mark;
    }
    return line;
}

}  // namespace

void Log(const char* format, ...) noexcept {
    // A line that cannot be formed or kept (no memory left) is lost rather than thrown at the
    // caller, which may be on its way out of a failure already.
    try {
        std::string line;
        va_list args;
        va_start(args, format);
        const bool formatted = AppendClassicFormat(line, format, args);
        va_end(args);
        if (!formatted) {
            return;
        }
        if (line.size() > kLogLineMax) {
            line.resize(kLogLineMax);
        }
        if (OnMainThread()) {
            FlushLog();
            XPLMDebugString(line.c_str());
        } else {
            std::string bounded = Bounded(line);
            std::lock_guard<std::mutex> lock(queue_mutex);
            queue.Add(format, std::move(bounded), LogQueue::Clock::now());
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

void FlushLogAtStop() {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        queue.SummarizeAll(LogQueue::Clock::now());
    }
    FlushLog();
}

void ForgetLogKinds() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue.ForgetKinds(LogQueue::Clock::now());
}
