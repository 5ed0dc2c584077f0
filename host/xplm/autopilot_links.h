// How the simulated autopilot reacts to the plugin's writes, as X-Plane's does.
#pragma once

#include "xplm/dataref.h"

namespace xphost::internal {

// Called with DatarefMutex() held, right after a plugin write stored its value in `written`.
// "sim/cockpit/autopilot/autopilot_mode" 2 switches the autopilot on, any other value off.
// A button's flag written to "sim/cockpit/autopilot/autopilot_state" presses that button: its
// mode toggles, and the state then holds the flags of the modes that are engaged. Other writes
// have no further effect.
void ApplyAutopilotLinks(Dataref& written);

}  // namespace xphost::internal
