// The protocol's 37 methods: what each reads, writes and answers.
#pragma once

#include <chrono>
#include <string>

#include "settings/settings.h"
#include "simlink/flight_snapshot.h"

// How long a worker waits for the main thread to take a cockpit write before it gives up.
constexpr std::chrono::milliseconds kWriteWait{3000};

// Whether a request may act on the cockpit (a HEAD request, for one, may not).
enum class WritePermission { Allowed, Refused };

// Any thread. Returns the method's record: reads are built from `current` (the snapshot the
// request started with); writes run on the main thread, and the records of the methods that show
// the values after their write are built from the snapshot published after it. An unknown method
// is logged and answered with an empty record; parameters that are absent or do not convert write
// nothing, are logged, and get the method's usual record from `current`, as do writes that are
// refused. Throws MainThreadBusy when a write could not be handed to the main thread (it then
// never runs).
std::string get_response(const std::string& method, const std::string& query,
                         const FlightSnapshot& current, const Settings& settings,
                         WritePermission writes = WritePermission::Allowed);

// Any thread. True for a method of the table that writes nothing: its record depends only on
// the snapshot it is built from (and the settings, which do not change while the server runs).
bool IsReadOnlyMethod(const std::string& method);

// Any thread. True for a method of the table that acts on the cockpit (the SET_ methods).
bool IsWriteMethod(const std::string& method);
