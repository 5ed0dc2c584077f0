// The plugin's main-thread time per frame: how long the flight loop callbacks took, frame by
// frame (the host's output about them not counted), summed up as median and 99th percentile.
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace sim {

class FrameTiming {
  public:
    void Add(std::chrono::steady_clock::duration plugin_time);

    // "median N us, p99 M us (K frames)", nearest-rank percentiles over every frame added.
    std::string Summary() const;

    std::uint64_t Frames() const { return frames_; }

  private:
    std::uint64_t Percentile(double fraction) const;

    // Frames per whole microsecond: exact percentiles in memory that does not grow with the run.
    std::map<std::uint64_t, std::uint64_t> frames_per_microsecond_;
    std::uint64_t frames_ = 0;
};

}  // namespace sim
