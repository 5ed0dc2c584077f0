#include "plugin_time.h"

#include <cstdio>

#include "host_output.h"
#include "output.h"

namespace sim {

std::chrono::steady_clock::duration TimePluginCall(const std::function<void()>& call) {
    HoldHostOutput();
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto took = std::chrono::steady_clock::now() - start;
    WriteHeldHostOutput();
    return took;
}

void ReportTook(const std::string& what, std::chrono::steady_clock::duration took) {
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f",
                  std::chrono::duration<double, std::milli>(took).count());
    Report(what + " took " + milliseconds + " ms");
}

}  // namespace sim
