// The record of SDK calls that do not fit X-Plane 12's datarefs, commands and menus, which X-Plane
// answers with nothing: a lookup of a name it does not have, an accessor of another type than the
// dataref's, a menu call on a menu or an item index it does not know. Each distinct call is kept
// once, however often it recurs, so the record stays small in a long twxpl-sim session.
#pragma once

#include <string>

#include "xplm/dataref.h"

namespace xphost::internal {

// Any thread. Its lock is taken after DatarefMutex() and the menus' lock, never before.
void RecordUnknownName(const char* function, const std::string& name);
void RecordTypeMismatch(const char* function, const Dataref& dataref);
// "<function> <what>", such as "XPLMEnableMenuItem on item 5 of a menu of 2 items".
void RecordMenuMismatch(const char* function, const std::string& what);

// Main thread.
void ClearMismatches();

}  // namespace xphost::internal
