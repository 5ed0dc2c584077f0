// Small helpers that keep the simulated aircraft's values moving smoothly. Any thread.
#pragma once

#include <algorithm>
#include <cmath>

namespace sim {

// `value` moved towards `target` by at most `max_step`.
inline double Toward(double value, double target, double max_step) {
    return value + std::clamp(target - value, -max_step, max_step);
}

// An angle difference in degrees, in [-180, 180).
inline double WrappedDegrees(double degrees) {
    const double wrapped = std::fmod(degrees + 180.0, 360.0);
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

// A heading in degrees, in [0, 360).
inline double CompassDegrees(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180.0;

}  // namespace sim
