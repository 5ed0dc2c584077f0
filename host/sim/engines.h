// The twin's two piston engines: propeller speed and manifold pressure follow the power the
// pilot sets, at the pace levers are moved and engines respond. Main thread only.
#pragma once

namespace sim {

struct EnginePower {
    double prop_rpm;
    double manifold_in_hg;
};

class Engines {
  public:
    // Starts from the host's engine gauges.
    Engines();

    void Advance(const EnginePower& wanted, double seconds);
    double PropRpm() const { return prop_rpm_[0]; }

    // Writes propeller speed, manifold pressure and N1 of both engines to the host.
    void Publish() const;

  private:
    double prop_rpm_[2];
    double manifold_in_hg_[2];
};

}  // namespace sim
