// A DME station at a fixed point near the field, as one NAV receiver shows it: slant distance,
// the ground speed towards or away from it, and the time to reach it. Main thread only.
#pragma once

namespace sim {

struct DmeStation {
    const char* distance_path;  // nautical miles
    const char* speed_path;     // knots
    const char* time_path;      // minutes
    double east_m;              // from the take-off point
    double north_m;
};

// Where the aircraft is and how it moves, in the take-off point's flat frame.
struct FlatMotion {
    double east_m;
    double north_m;
    double height_m;  // above the field, where the stations stand
    double east_mps;
    double north_mps;
};

void PublishDme(const DmeStation& station, const FlatMotion& aircraft);

}  // namespace sim
