/*
 * Reads the calling thread's CPU-time clock as one nanosecond duration; nothing if the read fails.
 */
#include <time.h>

#include "thread_cpu_time.h"

std::optional<std::chrono::nanoseconds> ThreadCpuTime() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
