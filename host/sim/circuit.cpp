#include "circuit.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The rectangle: the crosswind turn starts this far past the take-off point, downwind is flown
// this far to the left of the runway, the base turn is flown this far before the take-off point.
constexpr double kUpwindTurnAlong_m = 2800;
constexpr double kDownwindLeft_m = 3200;
constexpr double kBaseAlong_m = -3500;
// Roughly the radius of a turn at circuit speeds and 20 degrees of bank: turns start this early
// so that they roll out on the next leg's line.
constexpr double kTurnLead_m = 1100;
constexpr double kCrosswindAlong_m = kUpwindTurnAlong_m + kTurnLead_m;

// Intercepting a leg's line: degrees of track per metre off the line, up to a 30-degree cut.
constexpr double kInterceptDegPerMetre = 0.02;
constexpr double kMaxIntercept_deg = 30;

constexpr double kPatternHeight_ft = 1500;
constexpr double kBaseHeight_ft = 900;
// The final approach follows a 3-degree path down to the height of the go-around.
constexpr double kGoAroundHeight_ft = 200;
constexpr double kGlidePathSlope = 0.0524;  // tan(3 degrees)
constexpr double kFeetPerMetre = 3.2808399;

struct LegLine {
    double track_from_runway_deg;
    double offset_left_m;  // how far the aircraft is left of the line, facing along the leg
};

LegLine LineOf(Leg leg, double along_m, double left_m) {
    switch (leg) {
        case Leg::Upwind:
        case Leg::Final:
            return {0, left_m};
        case Leg::Crosswind:
            return {-90, kCrosswindAlong_m - along_m};
        case Leg::Downwind:
            return {180, kDownwindLeft_m - left_m};
        case Leg::Base:
            return {90, along_m - kBaseAlong_m};
    }
    return {0, 0};
}

double HeightOn(Leg leg, double along_m) {
    switch (leg) {
        case Leg::Upwind:
        case Leg::Crosswind:
        case Leg::Downwind:
            return kPatternHeight_ft;
        case Leg::Base:
            return kBaseHeight_ft;
        case Leg::Final:
            return std::clamp(kGoAroundHeight_ft - along_m * kGlidePathSlope * kFeetPerMetre,
                              kGoAroundHeight_ft, kBaseHeight_ft);
    }
    return kPatternHeight_ft;
}

double AirspeedOn(Leg leg) {
    switch (leg) {
        case Leg::Upwind:
            return 110;
        case Leg::Crosswind:
        case Leg::Base:
            return 120;
        case Leg::Downwind:
            return 140;
        case Leg::Final:
            return 100;
    }
    return 110;
}

}  // namespace

void Circuit::NextLegIfDue(double along_m, double left_m) {
    switch (leg_) {
        case Leg::Upwind:
            if (along_m >= kUpwindTurnAlong_m) {
                leg_ = Leg::Crosswind;
            }
            break;
        case Leg::Crosswind:
            if (left_m >= kDownwindLeft_m - kTurnLead_m) {
                leg_ = Leg::Downwind;
            }
            break;
        case Leg::Downwind:
            if (along_m <= kBaseAlong_m + kTurnLead_m) {
                leg_ = Leg::Base;
            }
            break;
        case Leg::Base:
            if (left_m <= kTurnLead_m) {
                leg_ = Leg::Final;
            }
            break;
        case Leg::Final:
            if (along_m >= 0) {
                leg_ = Leg::Upwind;
            }
            break;
    }
}

CircuitTargets Circuit::Guide(double along_m, double left_m) {
    NextLegIfDue(along_m, left_m);
    const LegLine line = LineOf(leg_, along_m, left_m);
    // Left of the line: turn right towards it.
    const double intercept_deg = std::clamp(line.offset_left_m * kInterceptDegPerMetre,
                                            -kMaxIntercept_deg, kMaxIntercept_deg);
    return {leg_, line.track_from_runway_deg + intercept_deg, HeightOn(leg_, along_m),
            AirspeedOn(leg_)};
}

}  // namespace sim
