/*
 * Lowers the calling thread to one step below normal priority, ignoring a refusal.
 */
#include <windows.h>

#include "support/thread_priority.h"

void LowerThisThreadPriority() noexcept {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
