#include "frame_timing.h"

#include <cmath>

namespace sim {

void FrameTiming::Add(std::chrono::steady_clock::duration plugin_time) {
    const auto microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(plugin_time).count();
    ++frames_per_microsecond_[static_cast<std::uint64_t>(microseconds < 0 ? 0 : microseconds)];
    ++frames_;
}

std::uint64_t FrameTiming::Percentile(double fraction) const {
    const auto rank =
        static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(frames_)));
    std::uint64_t seen = 0;
    for (const auto& [microseconds, count] : frames_per_microsecond_) {
        seen += count;
        if (seen >= rank) {
            return microseconds;
        }
    }
    return 0;
}

std::string FrameTiming::Summary() const {
    return "median " + std::to_string(Percentile(0.5)) + " us, p99 " +
           std::to_string(Percentile(0.99)) + " us (" + std::to_string(frames_) + " frames)";
}

}  // namespace sim
