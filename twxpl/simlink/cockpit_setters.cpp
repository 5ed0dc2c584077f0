#include "simlink/cockpit_setters.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "simlink/datarefs.h"
#include "simlink/units.h"

namespace {

// Flags of the autopilot's mode buttons; writing one presses that button.
constexpr int kHeadingSelectFlag = 0x2;
constexpr int kVerticalSpeedFlag = 0x10;
constexpr int kApproachFlag = 0x100;
constexpr int kAltitudeHoldFlag = 0x4000;

// These two are looked up on every call, as the autopilot's own panel would address them.
void PressAutopilotButton(int flag) {
    XPLMSetDatai(XPLMFindDataRef("sim/cockpit/autopilot/autopilot_state"), flag);
}

void WritePair(XPLMDataRef active_ref, XPLMDataRef standby_ref, int active, int standby) {
    XPLMSetDatai(active_ref, active);
    XPLMSetDatai(standby_ref, standby);
}

}  // namespace

void SetCom1(int active, int standby) {
    WritePair(g_com1, g_com1_standby, active, standby);
}

void SetCom2(int active, int standby) {
    WritePair(g_com2, g_com2_standby, active, standby);
}

void SetNav1(int active, int standby) {
    WritePair(g_nav1, g_nav1_standby, active, standby);
}

void SetNav2(int active, int standby) {
    WritePair(g_nav2, g_nav2_standby, active, standby);
}

void SetAdf(int frequency, int receiver) {
    if (receiver == 2) {
        XPLMSetDatai(g_adf2, frequency);
    } else if (receiver == 1) {
        XPLMSetDatai(g_adf1, frequency);
    }
}

void SetSquawk(int code) {
    XPLMSetDatai(g_transponder, code);
}

void SetObs(int course, int receiver) {
    XPLMSetDataf(receiver == 1 ? g_nav1_obs : g_nav2_obs, static_cast<float>(course));
}

void SetApHeading(int heading) {
    XPLMSetDataf(g_ap_heading, static_cast<float>(heading));
}

void SetApMaster(int on) {
    XPLMSetDatai(XPLMFindDataRef("sim/cockpit/autopilot/autopilot_mode"), on != 0 ? 2 : 0);
}

void SetApAlt(int altitude_ft) {
    XPLMSetDataf(g_ap_alt_value, static_cast<float>(altitude_ft));
}

void SetApAltLock(int) {
    PressAutopilotButton(kAltitudeHoldFlag);
}

void SetApVs(int vertical_speed_fpm) {
    XPLMSetDataf(g_ap_vs_value, static_cast<float>(vertical_speed_fpm));
    PressAutopilotButton(kVerticalSpeedFlag);
}

void SetApHdgLock(int) {
    PressAutopilotButton(kHeadingSelectFlag);
}

void SetApApproach(int) {
    PressAutopilotButton(kApproachFlag);
}

// The back-course status is read-only in X-Plane 12, and its command toggles: pressed only when
// the status (0 off, 1 armed, 2 captured) differs from what is asked, so that on arms it and off
// clears it whatever it was. A missing command must not reach the SDK, which does not check it.
void SetApRev(int on) {
    const bool engaged = XPLMGetDatai(g_ap_rev_hold) != 0;
    if (engaged != (on != 0) && command_ap_back_course != nullptr) {
        XPLMCommandOnce(command_ap_back_course);
    }
}

void SetAltimeter(float hectopascals) {
    XPLMSetDataf(g_altimeter_setting, hectopascals / kHectopascalsPerInchHg);
}
