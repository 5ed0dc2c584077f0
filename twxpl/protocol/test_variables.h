// The labelled diagnostic text of the whole snapshot, answered to "TESTVARS". Any thread.
#pragma once

#include <string>

#include "simlink/flight_snapshot.h"

std::string get_test_response(const FlightSnapshot& s);
