// The flight snapshot shared between the main thread, which refreshes it from the simulator,
// and the HTTP workers, which answer from the copy published last.
#pragma once

#include <cstdint>

#include "simlink/flight_snapshot.h"

// Main thread: the snapshot the refreshes write into.
FlightSnapshot& MainThreadSnapshot();

// Main thread: refreshes MainThreadSnapshot() from the simulator and publishes a copy of it.
void RefreshAndPublish();

// Main thread: publishes MainThreadSnapshot() as it stands.
void Publish();

// Any thread: a copy of the snapshot published last (all zero before the first publish).
FlightSnapshot PublishedSnapshot();

// Any thread: the snapshot published last with its generation, which every publish raises and
// nothing lowers; a reply built from one generation is the same for as long as it is current.
struct Publication {
    FlightSnapshot snapshot;
    std::uint64_t generation = 0;
};
Publication LatestPublication();
std::uint64_t PublishedGeneration();
