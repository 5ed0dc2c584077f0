// The traffic pattern the simulated aircraft flies: a left-hand rectangular circuit around the
// runway it took off from, flown as low approaches that go around over the take-off point, for
// as long as the simulator runs. Positions are metres in a flat frame around the take-off point:
// `along` the runway's direction and to the `left` of its centreline.
#pragma once

namespace sim {

enum class Leg { Upwind, Crosswind, Downwind, Base, Final };

// What the pilot flies for on the current leg.
struct CircuitTargets {
    Leg leg = Leg::Upwind;
    double track_from_runway_deg = 0;  // wanted track relative to the runway's, right positive
    double height_ft = 0;              // above the field
    double airspeed_kt = 0;            // indicated
};

class Circuit {
  public:
    // Moves on to the next leg when the aircraft has reached the point to turn, then gives the
    // targets at this position: each leg is a straight line that the aircraft intercepts and
    // follows, so the circuit stays in place lap after lap. Main thread.
    CircuitTargets Guide(double along_m, double left_m);

  private:
    void NextLegIfDue(double along_m, double left_m);

    Leg leg_ = Leg::Upwind;
};

}  // namespace sim
