// The flight snapshot shared between the main thread, which refreshes it from the simulator,
// and the HTTP workers, which answer from the copy published last.
#pragma once

#include "simlink/flight_snapshot.h"

// Main thread: the snapshot the refreshes write into.
FlightSnapshot& MainThreadSnapshot();

// Main thread: refreshes MainThreadSnapshot() from the simulator and publishes a copy of it.
void RefreshAndPublish();

// Main thread: publishes MainThreadSnapshot() as it stands.
void Publish();

// Any thread: a copy of the snapshot published last (all zero before the first publish).
FlightSnapshot PublishedSnapshot();
