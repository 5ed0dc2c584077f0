#include "dme.h"

#include <cmath>

#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr double kMetresPerNauticalMile = 1852;
constexpr double kKnotsPerMetrePerSecond = 1.9438444;
// Below this the receiver shows no time: the aircraft is hardly moving relative to the station.
constexpr double kMinSpeedForTime_kt = 1;

}  // namespace

void PublishDme(const DmeStation& station, const FlatMotion& aircraft) {
    const double east = aircraft.east_m - station.east_m;
    const double north = aircraft.north_m - station.north_m;
    const double ground_m = std::hypot(east, north);
    const double slant_m = std::hypot(ground_m, aircraft.height_m);
    // The ground speed along the line from the station; the display shows its size.
    const double radial_mps =
        ground_m > 0 ? (aircraft.east_mps * east + aircraft.north_mps * north) / ground_m : 0;
    const double speed_kt = std::fabs(radial_mps) * kKnotsPerMetrePerSecond;
    const double distance_nm = slant_m / kMetresPerNauticalMile;
    const double time_min = speed_kt >= kMinSpeedForTime_kt ? distance_nm / speed_kt * 60.0 : 0;
    xphost::SetFloat(station.distance_path, static_cast<float>(distance_nm));
    xphost::SetFloat(station.speed_path, static_cast<float>(speed_kt));
    xphost::SetFloat(station.time_path, static_cast<float>(time_min));
}

}  // namespace sim
