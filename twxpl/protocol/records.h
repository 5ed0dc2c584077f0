// The response records the apps read: ";"-separated fields in fixed layouts. Any thread; each
// builder formats the snapshot it is given and keeps nothing.
#pragma once

#include <string>

#include "simlink/flight_snapshot.h"

std::string get_default_response(const FlightSnapshot& s);
std::string get_nav_response(const FlightSnapshot& s);
std::string get_ap_response(const FlightSnapshot& s);
std::string get_radio_response(const FlightSnapshot& s);
std::string get_hsi_response(const FlightSnapshot& s);
std::string get_cockpit_response(const FlightSnapshot& s, float r22_prop_design_rpm);
