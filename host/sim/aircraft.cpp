#include "aircraft.h"

#include <algorithm>
#include <cmath>

#include "dme.h"
#include "smoothing.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kLatitude[] = "sim/flightmodel/position/latitude";
constexpr char kLongitude[] = "sim/flightmodel/position/longitude";
constexpr char kElevation[] = "sim/flightmodel/position/elevation";
constexpr char kIndicatedAirspeed[] = "sim/flightmodel/position/indicated_airspeed";
constexpr char kGroundSpeed[] = "sim/flightmodel/position/groundspeed";
constexpr char kVerticalSpeed[] = "sim/flightmodel/position/vh_ind_fpm";
constexpr char kPitch[] = "sim/flightmodel/position/theta";
constexpr char kBank[] = "sim/flightmodel/position/phi";
constexpr char kMagneticHeading[] = "sim/flightmodel/position/magpsi";
constexpr char kMagneticVariation[] = "sim/flightmodel/position/magnetic_variation";
constexpr char kTurnRate[] = "sim/cockpit2/gauges/indicators/turn_rate_roll_deg_pilot";
constexpr char kSlip[] = "sim/cockpit2/gauges/indicators/slip_deg";
constexpr char kAltimeterReading[] = "sim/cockpit2/gauges/indicators/altitude_ft_pilot";
constexpr char kAltimeterSetting[] = "sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot";
constexpr char kAmbientPressure[] = "sim/weather/barometer_current_inhg";
constexpr char kHobbsTime[] = "sim/time/hobbs_time";

// The localizer's DME beside the runway and the VOR's across the field.
constexpr DmeStation kDmeStations[] = {
    {"sim/cockpit/radios/nav1_dme_dist_m", "sim/cockpit/radios/nav1_dme_speed_kts",
     "sim/cockpit/radios/nav1_dme_time_secs", 500, 500},
    {"sim/cockpit/radios/nav2_dme_dist_m", "sim/cockpit/radios/nav2_dme_speed_kts",
     "sim/cockpit/radios/nav2_dme_time_secs", -1500, 1400},
};

constexpr double kEarthRadius_m = 6371000;
constexpr double kGravity_mps2 = 9.80665;
constexpr double kMetresPerSecondPerKnot = 0.514444;
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kFpmPerMetrePerSecond = kFeetPerMetre * 60;

// Take-off: brakes held until the engines reach take-off power, then the roll to rotation.
constexpr EnginePower kTakeoffPower = {2700, 29.2};
constexpr double kBrakeReleaseRpm = 2600;
constexpr double kRollAcceleration_ktps = 5;
constexpr double kRotation_kt = 80;

// How briskly the pilot flies: bank per degree of heading to go, roll rate, climb and descent.
constexpr double kBankPerDegreeToTurn = 1.2;
constexpr double kMaxBank_deg = 20;
constexpr double kRollRate_dps = 8;
constexpr double kAdverseYawSlipPerRollRate = 0.1;
constexpr double kSlipChange_dps = 1;
constexpr double kClimbPerFootToGo_fpm = 3;
constexpr double kMaxClimb_fpm = 900;
constexpr double kMaxDescent_fpm = -800;
constexpr double kVerticalSpeedChange_fpmps = 200;
constexpr double kAirspeedChange_ktps = 2;
constexpr double kPitchChange_dps = 2;
// Angle of attack grows as the aircraft slows: this many degrees at 130 knots, and per knot.
constexpr double kCruiseAngleOfAttack_deg = 2;
constexpr double kAngleOfAttackPerKnot = 0.06;
constexpr double kAngleOfAttackReference_kt = 130;
// True airspeed grows about 2 percent per thousand feet.
constexpr double kTrueAirspeedGainPerFoot = 0.02 / 1000;

// Engine power for each circuit leg, falling from climb power upwind to 15 on final; the last
// return covers a value outside the named legs.
EnginePower PowerOn(Leg leg) {
    switch (leg) {
        case Leg::Upwind:
        case Leg::Crosswind:
            return {2500, 25};
        case Leg::Downwind:
            return {2400, 23};
        case Leg::Base:
            return {2300, 18};
        case Leg::Final:
            return {2300, 15};
    }
    return {2400, 23};
}

}  // namespace

Aircraft::Aircraft()
    : origin_latitude_deg_(xphost::GetDouble(kLatitude)),
      origin_longitude_deg_(xphost::GetDouble(kLongitude)),
      field_elevation_m_(xphost::GetDouble(kElevation)),
      magnetic_variation_deg_(xphost::GetFloat(kMagneticVariation)),
      pitch_deg_(xphost::GetFloat(kPitch)),
      hobbs_s_(xphost::GetFloat(kHobbsTime)) {
    // Magnetic is true less the (east positive) variation.
    runway_track_deg_ =
        CompassDegrees(xphost::GetFloat(kMagneticHeading) + magnetic_variation_deg_);
    // The aircraft starts lined up on the runway: magnetic heading 270 with variation -5 gives
    // runway and track 265 true.
    track_deg_ = runway_track_deg_;
}

void Aircraft::Advance(double seconds) {
    // airborne_ is set only by Roll, and Fly never clears it, so after rotation every step flies.
    if (airborne_) {
        Fly(seconds);
    } else {
        Roll(seconds);
    }
    // Ground speed is taken as true airspeed, with no wind; track is clockwise from north, so sin
    // gives the east part and cos the north part.
    const double ground_speed_mps = TrueAirspeedMps();
    east_m_ += ground_speed_mps * std::sin(track_deg_ * kRadiansPerDegree) * seconds;
    north_m_ += ground_speed_mps * std::cos(track_deg_ * kRadiansPerDegree) * seconds;
    hobbs_s_ += seconds;
    // Publishing after the step, so the host sees this step's values.
    Publish();
}

void Aircraft::Roll(double seconds) {
    engines_.Advance(kTakeoffPower, seconds);
    // Brakes hold the aircraft while the engines spool up; airspeed grows only from 2600 RPM on.
    if (engines_.PropRpm() >= kBrakeReleaseRpm) {
        airspeed_kt_ += kRollAcceleration_ktps * seconds;
    }
    airborne_ = airspeed_kt_ >= kRotation_kt;
}

void Aircraft::Fly(double seconds) {
    const double runway = runway_track_deg_ * kRadiansPerDegree;
    // Position turned into runway axes: with a runway track of 90, 100 m east gives 100 m along,
    // and any north offset is to the left.
    const double along_m = east_m_ * std::sin(runway) + north_m_ * std::cos(runway);
    const double left_m = -east_m_ * std::cos(runway) + north_m_ * std::sin(runway);
    const CircuitTargets targets = circuit_.Guide(along_m, left_m);

    const double true_airspeed_mps = TrueAirspeedMps();
    // Turn still to go, wrapped so the aircraft turns the short way; 10 degrees to go asks for 12
    // degrees of bank, and any 17 or more for the 20 degree limit.
    const double to_turn_deg =
        WrappedDegrees(runway_track_deg_ + targets.track_from_runway_deg - track_deg_);
    const double wanted_bank_deg =
        std::clamp(to_turn_deg * kBankPerDegreeToTurn, -kMaxBank_deg, kMaxBank_deg);
    const double roll_rate_dps =
        std::clamp((wanted_bank_deg - bank_deg_) / seconds, -kRollRate_dps, kRollRate_dps);
    bank_deg_ += roll_rate_dps * seconds;
    // A coordinated turn: the rate the bank gives at this speed.
    turn_rate_dps_ = kGravity_mps2 * std::tan(bank_deg_ * kRadiansPerDegree) / true_airspeed_mps /
                     kRadiansPerDegree;
    track_deg_ = CompassDegrees(track_deg_ + turn_rate_dps_ * seconds);
    slip_deg_ =
        Toward(slip_deg_, kAdverseYawSlipPerRollRate * roll_rate_dps, kSlipChange_dps * seconds);

    // Vertical speed asked is 3 fpm per foot to go: 100 ft below target asks for 300 fpm, 400 ft
    // for 1200 capped at 900.
    const double height_to_go_ft = targets.height_ft - height_m_ * kFeetPerMetre;
    const double wanted_vertical_speed_fpm =
        std::clamp(height_to_go_ft * kClimbPerFootToGo_fpm, kMaxDescent_fpm, kMaxClimb_fpm);
    vertical_speed_fpm_ = Toward(vertical_speed_fpm_, wanted_vertical_speed_fpm,
                                 kVerticalSpeedChange_fpmps * seconds);
    // Height never goes below the field.
    height_m_ = std::max(0.0, height_m_ + vertical_speed_fpm_ / kFpmPerMetrePerSecond * seconds);
    airspeed_kt_ = Toward(airspeed_kt_, targets.airspeed_kt, kAirspeedChange_ktps * seconds);

    const double flight_path_deg =
        std::atan2(vertical_speed_fpm_ / kFpmPerMetrePerSecond, true_airspeed_mps) /
        kRadiansPerDegree;
    // Angle of attack rises as speed falls: at 100 knots it is 2 + 30 × 0.06 = 3.8 degrees, added
    // to the flight path angle for the pitch to aim at.
    const double angle_of_attack_deg =
        kCruiseAngleOfAttack_deg +
        (kAngleOfAttackReference_kt - airspeed_kt_) * kAngleOfAttackPerKnot;
    pitch_deg_ =
        Toward(pitch_deg_, flight_path_deg + angle_of_attack_deg, kPitchChange_dps * seconds);
    engines_.Advance(PowerOn(targets.leg), seconds);
}

double Aircraft::TrueAirspeedMps() const {
    // True airspeed 2 percent higher per 1000 ft of altitude: 100 knots at 2000 ft is 104 knots,
    // about 53.5 m/s.
    const double altitude_ft = (field_elevation_m_ + height_m_) * kFeetPerMetre;
    return airspeed_kt_ * (1 + altitude_ft * kTrueAirspeedGainPerFoot) * kMetresPerSecondPerKnot;
}

void Aircraft::Publish() const {
    const double origin_latitude = origin_latitude_deg_ * kRadiansPerDegree;
    const double elevation_m = field_elevation_m_ + height_m_;
    // Metres north become degrees on a sphere: 1000 m north adds 1000 / 6371000 rad, about 0.009
    // degrees.
    xphost::SetDouble(kLatitude,
                      origin_latitude_deg_ + north_m_ / kEarthRadius_m / kRadiansPerDegree);
    // A degree of longitude shrinks with the cosine of latitude: at latitude 60, 1000 m east adds
    // about 0.018 degrees.
    xphost::SetDouble(
        kLongitude, origin_longitude_deg_ +
                        east_m_ / (kEarthRadius_m * std::cos(origin_latitude)) / kRadiansPerDegree);
    xphost::SetDouble(kElevation, elevation_m);
    const double ground_speed_mps = TrueAirspeedMps();
    xphost::SetFloat(kIndicatedAirspeed, static_cast<float>(airspeed_kt_));
    xphost::SetFloat(kGroundSpeed, static_cast<float>(ground_speed_mps));
    xphost::SetFloat(kVerticalSpeed, static_cast<float>(vertical_speed_fpm_));
    xphost::SetFloat(kPitch, static_cast<float>(pitch_deg_));
    xphost::SetFloat(kBank, static_cast<float>(bank_deg_));
    // Back from true track to magnetic: track 100 with a variation of 10 east reads 90.
    xphost::SetFloat(kMagneticHeading,
                     static_cast<float>(CompassDegrees(track_deg_ - magnetic_variation_deg_)));
    xphost::SetFloat(kTurnRate, static_cast<float>(turn_rate_dps_));
    xphost::SetFloat(kSlip, static_cast<float>(slip_deg_));
    // The altimeter reads high by 1000 feet per inch its setting is above the ambient pressure.
    const double altimeter_ft =
        elevation_m * kFeetPerMetre +
        (xphost::GetFloat(kAltimeterSetting) - xphost::GetFloat(kAmbientPressure)) * 1000.0;
    xphost::SetFloat(kAltimeterReading, static_cast<float>(altimeter_ft));
    xphost::SetFloat(kHobbsTime, static_cast<float>(hobbs_s_));
    engines_.Publish();
    // Position relative to the starting point and the east and north speeds, from which each DME
    // station's distance, speed and time are published.
    const FlatMotion motion{east_m_, north_m_, height_m_,
                            ground_speed_mps * std::sin(track_deg_ * kRadiansPerDegree),
                            ground_speed_mps * std::cos(track_deg_ * kRadiansPerDegree)};
    for (const DmeStation& station : kDmeStations) {
        PublishDme(station, motion);
    }
}

}  // namespace sim
