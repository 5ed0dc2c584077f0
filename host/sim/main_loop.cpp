#include "main_loop.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "output.h"
#include "plugin_time.h"
#include "shutdown_signal.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// A stall (a frozen frame, a slow stop of the server) must not throw the aircraft across the
// map: the flight model advances at most this much per frame, as X-Plane's does.
constexpr double kMaxFlightStep_s = 0.1;

}  // namespace

void RunMainLoop(int frames_per_second, const MainLoopParts& parts) {
    const auto frame_period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / frames_per_second));
    const auto reload_period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(parts.reload_every_seconds));
    Clock::time_point last_frame = Clock::now();
    Clock::time_point next_frame = last_frame + frame_period;
    Clock::time_point next_reload = last_frame + reload_period;
    while (!ShutdownRequested()) {
        std::this_thread::sleep_until(next_frame);
        const Clock::time_point now = Clock::now();
        const double elapsed_s = std::chrono::duration<double>(now - last_frame).count();
        last_frame = now;
        // After a stall the next frame follows at the normal pace, without a burst to catch up.
        next_frame = std::max(next_frame + frame_period, now);

        if (parts.aircraft != nullptr) {
            parts.aircraft->Advance(std::min(elapsed_s, kMaxFlightStep_s));
        }
        const PluginTime took =
            TimePluginCall([elapsed_s] { xphost::RunFrame(static_cast<float>(elapsed_s)); });
        parts.timing.Add(took.wall);
        if (took.cpu) {
            parts.cpu_timing.Add(*took.cpu);
        }
        // Writes, commands and log texts reach the output through the host's observers; its own
        // lists, kept for tests, would only grow over a long session.
        xphost::ClearJournal();
        xphost::ClearCommandsRun();
        xphost::ClearLog();

        if (parts.reload_every_seconds > 0 && Clock::now() >= next_reload) {
            parts.commands.Reload(ReloadKind::Unload);
            next_reload = Clock::now() + reload_period;
        }
        for (const std::string& line : parts.input.TakeLines()) {
            parts.commands.Run(line);
        }
        FlushOutput();
    }
}

}  // namespace sim
