// Linux: SCHED_BATCH keeps the thread's share of the processor but takes from it the right to
// preempt a running thread when it wakes up; any thread may move itself there.
#include <pthread.h>
#include <sched.h>

#include "support/thread_priority.h"

void LowerThisThreadPriority() noexcept {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}
