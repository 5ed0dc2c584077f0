/*
 * Routes SIGINT and SIGTERM to RequestShutdown through sigaction.
 */
#include <csignal>

#include "shutdown_signal.h"

namespace sim {

namespace {

void OnShutdownSignal(int) {
    RequestShutdown();
}

}  // namespace

void InstallShutdownSignals() {
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes most system calls the signal interrupts instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace sim
