// The simulator's datarefs behind the flight snapshot: looked up once, read every frame.
// Main thread only: every function here calls the SDK.
#pragma once

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "simlink/flight_snapshot.h"

// Handles of the values the setters write or, for back course, read; bound by BindDatarefs.
extern XPLMDataRef g_com1, g_com1_standby, g_com2, g_com2_standby;
extern XPLMDataRef g_nav1, g_nav1_standby, g_nav2, g_nav2_standby;
extern XPLMDataRef g_adf1, g_adf2, g_transponder, g_nav1_obs, g_nav2_obs;
extern XPLMDataRef g_ap_heading, g_ap_alt_value, g_ap_vs_value, g_ap_rev_hold;
extern XPLMDataRef g_altimeter_setting;
extern XPLMCommandRef command_ap_hdg_lock, command_ap_back_course;

// Looks up every dataref handle and the heading-hold and back-course commands.
void BindDatarefs();

// Re-reads every value of the snapshot from the simulator, converting units on the way. Leaves
// x_version alone; per-engine elements beyond the engine count keep what they held.
void UpdateFlightVars(FlightSnapshot& snapshot);
