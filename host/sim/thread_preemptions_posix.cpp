/*
 * Returns the calling thread's involuntary context-switch count from getrusage, or nothing if the
 * call fails.
 */
#include <sys/resource.h>

#include "thread_preemptions.h"

std::optional<std::uint64_t> ThreadPreemptions() {
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(usage.ru_nivcsw);
}
