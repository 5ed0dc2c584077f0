#include "output.h"

#include <cstdio>
#include <mutex>

namespace sim {

namespace {

std::mutex output_mutex;  // guards stdout and line_open
bool line_open = false;   // the last text written did not end its line

void Put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

void WriteLogText(const std::string& text) {
    if (text.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(output_mutex);
    Put(text);
    line_open = text.back() != '\n';
}

void WriteLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(output_mutex);
    Put(line_open ? "\n" + line + "\n" : line + "\n");
    line_open = false;
}

void Report(const std::string& text) {
    WriteLine("sim: " + text);
}

void FlushOutput() {
    std::lock_guard<std::mutex> lock(output_mutex);
    std::fflush(stdout);
}

}  // namespace sim
