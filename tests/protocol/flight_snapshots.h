// Flight snapshots that the record and TESTVARS tests check their hand-made golden texts against.
#pragma once

#include "simlink/flight_snapshot.h"

// A twin turboprop (two fixed-shaft turbines) on an ILS approach with the autopilot flying.
// Values are chosen to truncate toward zero when negative, to round at the second decimal (carry
// included, and the float nearest 1.005 rounding down), and to differ where two fields could be
// swapped. NAV1's identifier fills its 40 bytes without a NUL, followed by a short one, an empty
// one and another short one; the two engine times differ.
FlightSnapshot TwinInFlight();
