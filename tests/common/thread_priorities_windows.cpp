/*
 * Takes a Toolhelp snapshot of every thread in the system, keeps those owned by this process, and
 * compares each one's priority with THREAD_PRIORITY_NORMAL.
 */
#include <windows.h>

#include <tlhelp32.h>

#include "thread_priorities.h"

std::map<unsigned long, bool> ThreadsBelowNormal() {
    std::map<unsigned long, bool> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return threads;
    }
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) {
            continue;
        }
        const HANDLE thread =
            OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        // A thread that cannot be opened is left out of the map.
        if (thread != nullptr) {
            // Values below THREAD_PRIORITY_NORMAL (0), such as THREAD_PRIORITY_BELOW_NORMAL (-1),
            // count as below normal.
            threads[entry.th32ThreadID] = GetThreadPriority(thread) < THREAD_PRIORITY_NORMAL;
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
    return threads;
}

unsigned long ThisThreadId() {
    return GetCurrentThreadId();
}
