// How often the system has taken the processor from the calling thread while it could still run
// (involuntary context switches): a worker woken at a higher or equal priority takes the
// simulator's main thread's place this way. Any thread.
#pragma once

#include <cstdint>
#include <optional>

// Nothing where the system does not count them per thread (Windows).
std::optional<std::uint64_t> ThreadPreemptions();
