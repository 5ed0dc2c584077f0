/*
 * Counts frames in a map keyed by whole microseconds. Percentiles walk the keys in ascending
 * order, adding up counts until the nearest rank is reached. The count of long frames is summed
 * from the first key above the bound.
 */
#include "frame_timing.h"

#include <cmath>

namespace sim {

void FrameTiming::Add(std::chrono::steady_clock::duration plugin_time) {
    const auto microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(plugin_time).count();
    // Durations are cut down to whole microseconds, and a negative one is counted at 0 instead of
    // wrapping round to a huge unsigned key.
    ++frames_per_microsecond_[static_cast<std::uint64_t>(microseconds < 0 ? 0 : microseconds)];
    ++frames_;
}

std::uint64_t FrameTiming::Percentile(double fraction) const {
    // Nearest rank: with 10 frames, p99 is rank ceil(9.9) = 10, the slowest frame, and the median
    // is rank 5. With no frames the loop never runs and the result is 0.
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

std::uint64_t FrameTiming::FramesOver(std::uint64_t microseconds) const {
    std::uint64_t over = 0;
    // upper_bound skips the key equal to the bound, so a frame of exactly 5000 us does not count
    // as over 5 ms.
    for (auto at = frames_per_microsecond_.upper_bound(microseconds);
         at != frames_per_microsecond_.end(); ++at) {
        over += at->second;
    }
    return over;
}

std::string FrameTiming::Spread() const {
    const std::uint64_t max =
        frames_per_microsecond_.empty() ? 0 : frames_per_microsecond_.rbegin()->first;
    return "median " + std::to_string(Percentile(0.5)) + " us, p99 " +
           std::to_string(Percentile(0.99)) + " us, max " + std::to_string(max) + " us";
}

std::string FrameTiming::Summary() const {
    return Spread() + " (" + std::to_string(frames_) + " frames)";
}

std::string FrameTiming::SummaryWithLongFrames() const {
    return Spread() + "; " + std::to_string(FramesOver(5000)) + " frames over 5 ms, " +
           std::to_string(FramesOver(20000)) + " over 20 ms (" + std::to_string(frames_) +
           " frames)";
}

}  // namespace sim
