/*
 * Counts the calling thread's preemptions between construction and Summary by subtracting two
 * ThreadPreemptions readings, and divides by the steady-clock time between them.
 */
#include "preemption_count.h"

#include <cstdio>

#include "thread_preemptions.h"

namespace sim {

PreemptionCount::PreemptionCount()
    : start_count_(ThreadPreemptions()), start_time_(std::chrono::steady_clock::now()) {}

std::string PreemptionCount::Summary() const {
    const std::optional<std::uint64_t> count = ThreadPreemptions();
    if (!count || !start_count_) {
        return "";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time_).count();
    const std::uint64_t preempted = *count - *start_count_;
    char text[96];
    // For example 30 preemptions over 12.0 s give "30 times in 12.0 s, 2.5 a second"; zero elapsed
    // seconds give a rate of 0.
    std::snprintf(text, sizeof text, "%llu times in %.1f s, %.1f a second",
                  static_cast<unsigned long long>(preempted), seconds,
                  seconds > 0 ? static_cast<double>(preempted) / seconds : 0.0);
    return text;
}

}  // namespace sim
