// A light twin that starts its engines where the host has it standing, takes off along its
// heading and flies left-hand circuits around that runway, writing position, speeds, attitude,
// gauges, engines, DME and Hobbs time to the host every frame. It writes only what the aircraft
// itself moves: radios, transponder, OBS, altimeter setting and autopilot keep what was set.
// Main thread only.
#pragma once

#include "circuit.h"
#include "engines.h"

namespace sim {

class Aircraft {
  public:
    // Reads the starting position, heading, engines and Hobbs time from the host.
    Aircraft();

    // Moves the aircraft on by `seconds` and writes the result to the host.
    void Advance(double seconds);

  private:
    void Roll(double seconds);
    void Fly(double seconds);
    double TrueAirspeedMps() const;
    void Publish() const;

    // Fixed at the start.
    double origin_latitude_deg_;
    double origin_longitude_deg_;
    double field_elevation_m_;
    double runway_track_deg_;  // true
    double magnetic_variation_deg_;

    // Flat frame around the take-off point.
    double east_m_ = 0;
    double north_m_ = 0;
    double height_m_ = 0;  // above the field
    double track_deg_;     // true; without wind the heading too
    double airspeed_kt_ = 0;
    double vertical_speed_fpm_ = 0;
    double pitch_deg_;
    double bank_deg_ = 0;  // right wing down positive
    double turn_rate_dps_ = 0;
    double slip_deg_ = 0;
    double hobbs_s_;  // kept in double: the host's float no longer counts single frames
    bool airborne_ = false;

    Circuit circuit_;
    Engines engines_;
};

}  // namespace sim
