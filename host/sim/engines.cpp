/*
 * Holds each engine's propeller speed and manifold pressure, read from the host's gauges at
 * construction. Advance moves them toward the wanted power at fixed rates per second, and Publish
 * writes both back together with an N1 derived from propeller speed.
 */
#include "engines.h"

#include <vector>

#include "smoothing.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

constexpr char kPropSpeed[] = "sim/cockpit2/engine/indicators/prop_speed_rpm";
constexpr char kManifoldPressure[] = "sim/cockpit2/engine/indicators/MPR_in_hg";
constexpr char kN1[] = "sim/cockpit2/engine/indicators/N1_percent";

constexpr double kRpmPerSecond = 300;
constexpr double kInHgPerSecond = 3;
// No two engines run quite alike: the right one runs a little faster on a little less boost.
constexpr double kSecondEngineRpm = 6;
constexpr double kSecondEngineInHg = -0.1;
// The governor's top speed: N1 is shown as a share of it.
constexpr double kMaxPropRpm = 2700;

}  // namespace

Engines::Engines() {
    const std::vector<float> rpm = xphost::GetFloatArray(kPropSpeed);
    const std::vector<float> manifold = xphost::GetFloatArray(kManifoldPressure);
    for (int engine = 0; engine < 2; ++engine) {
        // at() throws std::out_of_range if the host's arrays hold fewer than two entries, instead
        // of reading past their end.
        prop_rpm_[engine] = rpm.at(engine);
        manifold_in_hg_[engine] = manifold.at(engine);
    }
}

void Engines::Advance(const EnginePower& wanted, double seconds) {
    // The second engine aims slightly off the first: for 2500 rpm and 25 inHg its targets are 2506
    // rpm and 24.9 inHg.
    const double rpm_targets[2] = {wanted.prop_rpm, wanted.prop_rpm + kSecondEngineRpm};
    const double manifold_targets[2] = {wanted.manifold_in_hg,
                                        wanted.manifold_in_hg + kSecondEngineInHg};
    for (int engine = 0; engine < 2; ++engine) {
        // The step passed to Toward is the rate times the frame time: at 60 fps that is 300/60 = 5
        // rpm and 3/60 = 0.05 inHg a frame.
        prop_rpm_[engine] = Toward(prop_rpm_[engine], rpm_targets[engine], kRpmPerSecond * seconds);
        manifold_in_hg_[engine] =
            Toward(manifold_in_hg_[engine], manifold_targets[engine], kInHgPerSecond * seconds);
    }
}

void Engines::Publish() const {
    std::vector<float> rpm;
    std::vector<float> manifold;
    std::vector<float> n1;
    for (int engine = 0; engine < 2; ++engine) {
        rpm.push_back(static_cast<float>(prop_rpm_[engine]));
        manifold.push_back(static_cast<float>(manifold_in_hg_[engine]));
        // N1 is the share of 2700 rpm in percent: 2430 rpm shows 90.
        n1.push_back(static_cast<float>(prop_rpm_[engine] / kMaxPropRpm * 100.0));
    }
    xphost::SetFloatArray(kPropSpeed, rpm);
    xphost::SetFloatArray(kManifoldPressure, manifold);
    xphost::SetFloatArray(kN1, n1);
}

}  // namespace sim
