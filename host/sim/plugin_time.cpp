/*
 * Times a plugin call on the current thread, holding the host's output during the call and writing
 * it afterwards, and formats such times as reports.
 */
#include "plugin_time.h"

#include <cstdio>

#include "host_output.h"
#include "output.h"
#include "thread_cpu_time.h"

namespace sim {

PluginTime TimePluginCall(const std::function<void()>& call) {
    HoldHostOutput();
    const std::optional<std::chrono::nanoseconds> cpu_start = ThreadCpuTime();
    const auto start = std::chrono::steady_clock::now();
    call();
    PluginTime took{std::chrono::steady_clock::now() - start, ThreadCpuTime()};
    // Processor time is kept only when both readings exist; otherwise it is dropped rather than
    // reported as a wrong total.
    if (took.cpu && cpu_start) {
        *took.cpu -= *cpu_start;
    } else {
        took.cpu.reset();
    }
    WriteHeldHostOutput();
    return took;
}

void ReportTook(const std::string& what, const PluginTime& took) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f",
                  std::chrono::duration<double, std::milli>(took.wall).count());
    Report(what + " took " + milliseconds + " ms");
}

}  // namespace sim
