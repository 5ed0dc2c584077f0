// The datarefs the stand-in host knows, with their starting values.
#pragma once

#include <vector>

#include "xplm/dataref.h"

namespace xphost::internal {

// A Beechcraft Baron 58 parked at Boston Logan (KBOS), engines off, avionics on, autopilot off.
std::vector<Dataref> StartingDatarefs();

}  // namespace xphost::internal
