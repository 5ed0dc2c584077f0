// How the simulated autopilot reacts to the plugin's writes and commands, as X-Plane's does.
#pragma once

#include <string>

#include "xplm/dataref.h"

namespace xphost::internal {

// Called with DatarefMutex() held, right after a plugin write stored its value in `written`.
// "sim/cockpit/autopilot/autopilot_mode" 2 switches the autopilot on, any other value off.
// A button's flag written to "sim/cockpit/autopilot/autopilot_state" presses that button: its
// mode toggles, and the state then holds the flags of the modes that are engaged. Other writes
// have no further effect.
void ApplyAutopilotLinks(Dataref& written);

// Called with DatarefMutex() held when the plugin runs the command `name`.
// "sim/autopilot/back_course" is the back-course button: it arms back course when it is off and
// turns it off when it is armed or captured. X-Plane's other autopilot commands are found and
// recorded when run but move nothing here: the plugin presses those buttons through
// autopilot_state, and runs only back course as a command.
void ApplyAutopilotCommand(const std::string& name);

}  // namespace xphost::internal
