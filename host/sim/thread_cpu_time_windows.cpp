/*
 * Always gives nothing; callers get no per-thread processor time on this system.
 */
#include "thread_cpu_time.h"

std::optional<std::chrono::nanoseconds> ThreadCpuTime() {
    return std::nullopt;
}
