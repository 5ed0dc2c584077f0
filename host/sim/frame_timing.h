// The plugin's main-thread time per frame: how long the flight loop callbacks took, frame by
// frame (the host's output about them not counted), summed up as median, 99th percentile and
// maximum, and the frames that took longer than a pilot notices. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace sim {

class FrameTiming {
  public:
    void Add(std::chrono::steady_clock::duration plugin_time);

    // "median N us, p99 M us, max K us (F frames)", nearest-rank percentiles over every frame.
    std::string Summary() const;

    // Summary, with the frames over 5 ms and over 20 ms: "median N us, p99 M us, max K us; A
    // frames over 5 ms, B over 20 ms (F frames)".
    std::string SummaryWithLongFrames() const;

    std::uint64_t Frames() const { return frames_; }

  private:
    std::uint64_t Percentile(double fraction) const;
    std::uint64_t FramesOver(std::uint64_t microseconds) const;
    std::string Spread() const;

    // Frames per whole microsecond: exact percentiles in memory that does not grow with the run.
    std::map<std::uint64_t, std::uint64_t> frames_per_microsecond_;
    std::uint64_t frames_ = 0;
};

}  // namespace sim
