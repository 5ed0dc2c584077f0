// The datarefs the stand-in host knows: X-Plane 12.1's own, each with the type and writability
// X-Plane's dataref list gives it, and a starting value.
#pragma once

#include <vector>

#include "xplm/dataref.h"

namespace xphost::internal {

// A Beechcraft Baron 58 parked at Boston Logan (KBOS), engines off, avionics on, autopilot off.
std::vector<Dataref> StartingDatarefs();

}  // namespace xphost::internal
