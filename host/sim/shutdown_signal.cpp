#include "shutdown_signal.h"

#include <atomic>
#include <csignal>

namespace sim {

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> shutdown_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnShutdownSignal(int) {
    shutdown_requested.store(true);
}

}  // namespace

void InstallShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void RequestShutdown() {
    shutdown_requested.store(true);
}

bool ShutdownRequested() {
    return shutdown_requested.load();
}

}  // namespace sim
