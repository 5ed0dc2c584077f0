// How long a step holds the calling thread, which plays the simulator's main thread, and the bound
// that matters to pilots: a stop, disable or quit holds X-Plane's main thread 20 ms at most.
#pragma once

#include <chrono>

#include "sanitized_build.h"
#include "under_wine.h"

// A sanitized build, and Windows' threads under Wine, are slower than what pilots run: there the
// tests check everything but time.
inline double MainThreadBoundMs() {
    return kSanitizedBuild || UnderWine() ? 1000 : 20;
}

// In milliseconds.
template <typename Step>
double HeldMs(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
