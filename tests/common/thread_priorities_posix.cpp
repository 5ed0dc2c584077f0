/*
 * Lists the process's threads from /proc/self/task, where each entry is named by a thread id, and
 * reads each thread's scheduling policy.
 */
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "thread_priorities.h"

std::map<unsigned long, bool> ThreadsBelowNormal() {
    std::map<unsigned long, bool> threads;
    std::error_code failure;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", failure)) {
        const unsigned long id = std::strtoul(task.path().filename().c_str(), nullptr, 10);
        const int policy = sched_getscheduler(static_cast<pid_t>(id));
        // A thread whose policy cannot be read (-1) is left out; SCHED_IDLE counts as below normal
        // too.
        if (policy >= 0) {
            threads[id] = policy == SCHED_BATCH || policy == SCHED_IDLE;
        }
    }
    return threads;
}

unsigned long ThisThreadId() {
    return static_cast<unsigned long>(gettid());
}
