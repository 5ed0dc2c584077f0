#include "shell/frame_pump.h"

#include <exception>

#include "XPLMProcessing.h"
#include "protocol/server.h"
#include "shell/server_control.h"
#include "support/log.h"

namespace {

// Enough for any burst of the plugin's own lines; a flood waits in the queue for later frames.
constexpr std::size_t kLogLinesPerFrame = 20;

bool registered = false;

float Frame(float, float, int, void*) {
    try {
        ServerFrame();
        RefreshServerMenu();
        FlushLog(kLogLinesPerFrame);
    } catch (const std::exception& failure) {
        Log("TW: frame skipped: %s\n", failure.what());
    } catch (...) {
        Log("TW: frame skipped\n");
    }
    return -1.0f;
}

}  // namespace

void StartFramePump() {
    if (!registered) {
        XPLMRegisterFlightLoopCallback(Frame, -1.0f, nullptr);
        registered = true;
    }
}

void StopFramePump() {
    if (registered) {
        XPLMUnregisterFlightLoopCallback(Frame, nullptr);
        registered = false;
    }
}
