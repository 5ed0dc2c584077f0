// How long a step holds the calling thread, which plays the simulator's main thread, and the
// bounds the tests hold it to. bench/run measures these on a quiet machine against the real
// targets; the tests run beside other work and assert about ten times more, still far below the
// faults they guard against.
#pragma once

#include <chrono>

#include "sanitized_build.h"
#include "under_wine.h"

// A sanitized build, and Windows' threads under Wine, are several times slower than what pilots
// run.
inline double SlowBuildFactor() {
    return kSanitizedBuild || UnderWine() ? 5 : 1;
}

// "Stop server", disable, quit and a start: bench/run measures at most 7 ms. A stop that waited
// for the library's threads with a client connected held it 1100-1700 ms.
inline double MainThreadBoundMs() {
    return 200 * SlowBuildFactor();
}

// From a stop to a new start listening: bench/run measures at most 30 ms. A stop that waits for
// idle clients in the library's 2 s polls takes 2000 ms.
inline double RestartBoundMs() {
    return 300 * SlowBuildFactor();
}

// In milliseconds.
template <typename Step>
double HeldMs(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
