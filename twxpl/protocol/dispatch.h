// The protocol's 37 methods: what each reads, writes and answers.
#pragma once

#include <chrono>
#include <string>

#include "simlink/flight_snapshot.h"

// How long a worker waits for the main thread to take a cockpit write before it gives up.
constexpr std::chrono::milliseconds kWriteWait{3000};

// Any thread. Returns the method's record: reads are built from `current` (the snapshot the
// request started with); writes run on the main thread, which refreshes the snapshot where the
// method's record shows the values after the write. An unknown method is logged and answered
// with an empty record; parameters that are absent or do not convert write nothing, are logged,
// and get the method's usual record from `current`. Throws MainThreadBusy when a write could not
// be handed to the main thread (it then never runs).
std::string get_response(const std::string& method, const std::string& query,
                         const FlightSnapshot& current);

// Any thread. True for a method of the table that writes nothing: its record depends only on
// the snapshot it is built from (and the settings, which change only while the server is stopped).
bool IsReadOnlyMethod(const std::string& method);
