/*
 * Reads the counts from the Linux /proc view of this process: threads and descriptors as the
 * entries of its folders, resident memory from one line of its status file.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "process_state.h"

namespace sim {

namespace {

// The entries of one of the process's folders under /proc (Linux).
long Entries(const char* folder) {
    std::error_code failure;
    // The error_code form reports a missing or unreadable folder instead of throwing.
    const auto entries = std::filesystem::directory_iterator(folder, failure);
    if (failure) {
        return ProcessState::kNotCounted;
    }
    return static_cast<long>(std::distance(entries, std::filesystem::directory_iterator()));
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // stol skips the blanks after the label and stops at the unit, so "VmRSS:   5120 kB"
            // gives 5120.
            return std::stol(line.substr(sizeof "VmRSS:" - 1));
        }
    }
    return ProcessState::kNotCounted;
}

}  // namespace

ProcessState CurrentProcessState() {
    return {Entries("/proc/self/task"), Entries("/proc/self/fd"), ResidentKilobytes()};
}

}  // namespace sim
