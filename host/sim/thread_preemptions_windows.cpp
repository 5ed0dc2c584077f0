/*
 * Always gives nothing: no per-thread preemption count on this system.
 */
#include "thread_preemptions.h"

std::optional<std::uint64_t> ThreadPreemptions() {
    return std::nullopt;
}
