// The process's threads and whether each runs below the normal priority (Linux: SCHED_BATCH;
// Windows: below THREAD_PRIORITY_NORMAL). Any thread.
#pragma once

#include <map>

// By the system's thread id; empty where the system does not list them.
std::map<unsigned long, bool> ThreadsBelowNormal();

// The calling thread's id as ThreadsBelowNormal gives it.
unsigned long ThisThreadId();
