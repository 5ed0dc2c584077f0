// What the process holds, as the system counts it: its threads, its open files (descriptors on
// Linux; on Windows handles of files, sockets, pipes and the console) and its resident memory, to
// show what a plugin's stop leaves behind. Any thread.
#pragma once

namespace sim {

struct ProcessState {
    static constexpr long kNotCounted = -1;  // where the system does not show it
    long threads = kNotCounted;
    long open_files = kNotCounted;  // the one reading them counted (Linux)
    long resident_kb = kNotCounted;
};

ProcessState CurrentProcessState();

}  // namespace sim
