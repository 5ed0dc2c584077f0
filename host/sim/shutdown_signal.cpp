#include "shutdown_signal.h"

#include <atomic>

namespace sim {

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> shutdown_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void RequestShutdown() {
    shutdown_requested.store(true);
}

bool ShutdownRequested() {
    return shutdown_requested.load();
}

}  // namespace sim
