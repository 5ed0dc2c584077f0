// What the process holds, where the system shows it (Linux): open descriptors and threads; -1
// elsewhere. Under Wine the folders would show Wine's own process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <thread>

#include "under_wine.h"

inline std::ptrdiff_t ProcessEntries(const char* folder) {
    if (UnderWine()) {
        return -1;
    }
    std::error_code failure;
    const auto entries = std::filesystem::directory_iterator(folder, failure);
    return failure ? -1 : std::distance(entries, std::filesystem::directory_iterator());
}

inline std::ptrdiff_t OpenDescriptors() {
    return ProcessEntries("/proc/self/fd");
}

inline std::ptrdiff_t Threads() {
    return ProcessEntries("/proc/self/task");
}

// A thread that has been joined can stay listed for a moment while the kernel tears it down, and
// on a busy machine that moment is long enough to be counted. A count taken before a test is the
// lowest seen over a short while; one taken after waits for the threads that are ending.
// A runtime may start a helper thread of its own with the first thread a program starts (the thread
// sanitizer does): the count before a test lets that happen first.
inline std::ptrdiff_t ThreadsOnceEndingOnesAreGone() {
    std::thread([] {}).join();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    std::ptrdiff_t lowest = Threads();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lowest = std::min(lowest, Threads());
    }
    return lowest;
}

inline std::ptrdiff_t ThreadsOnceBackTo(std::ptrdiff_t expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::ptrdiff_t now = Threads();
    while (now > expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        now = Threads();
    }
    return now;
}
