/*
 * Gives the simulated autopilot's reactions: a mode write sets autopilot_on, a write of exactly
 * one button's flag to the state toggles that button's mode and rewrites the state from all modes,
 * and the back-course command toggles its status between off and armed.
 */
#include "xplm/autopilot_links.h"

#include "xplm/dataref_table.h"

namespace xphost::internal {

namespace {

constexpr char kAutopilotMode[] = "sim/cockpit/autopilot/autopilot_mode";
constexpr char kAutopilotState[] = "sim/cockpit/autopilot/autopilot_state";
constexpr char kAutopilotOn[] = "sim/cockpit2/autopilot/autopilot_on";
constexpr int kModeOn = 2;
constexpr char kBackCourseCommand[] = "sim/autopilot/back_course";
constexpr char kBackCourseStatus[] = "sim/cockpit2/autopilot/backcourse_status";
constexpr int kArmed = 1;

// A button of the autopilot panel: its flag in autopilot_state, the cockpit2 dataref of its
// mode and the value that mode takes when engaged.
struct Button {
    int flag;
    const char* mode_path;
    int engaged;
};

// Writing 0x2 with heading_mode 0 and altitude_mode 4 sets heading_mode to 1 and the state to 0x2
// | 0x4000 = 0x4002.
constexpr Button kButtons[] = {
    {0x2, "sim/cockpit2/autopilot/heading_mode", 1},
    {0x10, "sim/cockpit2/autopilot/vvi_status", 2},
    {0x100, "sim/cockpit2/autopilot/approach_status", 1},
    {0x4000, "sim/cockpit2/autopilot/altitude_mode", 4},
};

void PressButton(Dataref& state, const Button& pressed) {
    Dataref& mode = RequireDataref(pressed.mode_path, DataType::Int);
    // Any nonzero mode goes to 0, so a mode engaged at another nonzero value also turns off on a
    // press.
    mode.int_value = mode.int_value == 0 ? pressed.engaged : 0;
    int engaged_flags = 0;
    for (const Button& button : kButtons) {
        if (RequireDataref(button.mode_path, DataType::Int).int_value != 0) {
            engaged_flags |= button.flag;
        }
    }
    state.int_value = engaged_flags;
}

}  // namespace

void ApplyAutopilotLinks(Dataref& written) {
    if (written.path == kAutopilotMode) {
        RequireDataref(kAutopilotOn, DataType::Int).int_value =
            written.int_value == kModeOn ? 1 : 0;
    } else if (written.path == kAutopilotState) {
        for (const Button& button : kButtons) {
            // Only a single button's flag matches; any other value, such as 0x12, stays as the
            // write stored it.
            if (written.int_value == button.flag) {
                PressButton(written, button);
                return;
            }
        }
    }
}

void ApplyAutopilotCommand(const std::string& name) {
    if (name == kBackCourseCommand) {
        Dataref& status = RequireDataref(kBackCourseStatus, DataType::Int);
        status.int_value = status.int_value == 0 ? kArmed : 0;
    }
}

}  // namespace xphost::internal
