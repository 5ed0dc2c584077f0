// The main thread's preemptions over the frames (see ThreadPreemptions), from construction to
// Summary. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

class PreemptionCount {
  public:
    PreemptionCount();

    // "N times in S s, R a second"; empty where the system does not count them.
    std::string Summary() const;

  private:
    std::optional<std::uint64_t> start_count_;
    std::chrono::steady_clock::time_point start_time_;
};

}  // namespace sim
