// The record of SDK calls that do not fit X-Plane 12's datarefs and commands, which X-Plane
// answers with nothing: a lookup of a name it does not have, an accessor of another type than the
// dataref's. Each distinct call is kept once, however often it recurs, so the record stays small
// in a long twxpl-sim session.
#pragma once

#include <string>

#include "xplm/dataref.h"

namespace xphost::internal {

// Any thread. Its lock is taken after DatarefMutex(), never before.
void RecordUnknownName(const char* function, const std::string& name);
void RecordTypeMismatch(const char* function, const Dataref& dataref);

// Main thread.
void ClearMismatches();

}  // namespace xphost::internal
