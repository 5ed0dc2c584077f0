// macOS: the utility class is for work the user does not wait on from one moment to the next; the
// system schedules the simulator's main thread (user-interactive) ahead of it.
#include <pthread.h>
#include <pthread/qos.h>

#include "support/thread_priority.h"

void LowerThisThreadPriority() noexcept {
    pthread_set_qos_class_self_np(QOS_CLASS_UTILITY, 0);
}
