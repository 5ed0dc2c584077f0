// What the process holds, where the system shows it (Linux): open descriptors and threads; -1
// elsewhere. Under Wine the folders would show Wine's own process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <system_error>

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
