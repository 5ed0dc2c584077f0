// Flight loop callbacks, run by RunFrame as X-Plane runs them once per frame on its main thread.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "XPLMProcessing.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"

namespace {

// One registration: a (callback, refcon) pair is registered at most once; registering it again
// only sets its interval anew.
struct FlightLoop {
    std::uint64_t id = 0;
    XPLMFlightLoop_f callback = nullptr;
    void* refcon = nullptr;
    bool active = false;
    bool by_frames = false;
    std::int64_t due_frame = 0;  // when by_frames
    double due_time = 0;         // otherwise, in host seconds
    double last_call_time = 0;   // the last call, or the registration before the first call
};

std::mutex loops_mutex;  // guards everything below; never held while a callback runs
std::vector<FlightLoop> loops;
std::uint64_t next_id = 1;
std::int64_t frame = 0;  // frames run since Reset()
double now = 0;          // seconds run since Reset()

// Positive: seconds from now; negative: frames from now (at least the next one); 0: never.
// Called with loops_mutex held.
void Schedule(FlightLoop& loop, float interval) {
    loop.active = interval != 0.0f && !std::isnan(interval);
    loop.by_frames = interval < 0.0f;
    if (loop.by_frames) {
        loop.due_frame = frame + std::max<std::int64_t>(1, std::llround(-interval));
    } else {
        loop.due_time = now + interval;
    }
}

bool Due(const FlightLoop& loop) {
    return loop.active && (loop.by_frames ? frame >= loop.due_frame : now >= loop.due_time);
}

FlightLoop* Find(std::uint64_t id) {
    const auto found = std::find_if(loops.begin(), loops.end(),
                                    [id](const FlightLoop& loop) { return loop.id == id; });
    return found == loops.end() ? nullptr : &*found;
}

}  // namespace

void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                    void* inRefcon) {
    xphost::internal::CheckMainThread("XPLMRegisterFlightLoopCallback");
    if (inFlightLoop == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(loops_mutex);
    auto found = std::find_if(loops.begin(), loops.end(), [&](const FlightLoop& loop) {
        return loop.callback == inFlightLoop && loop.refcon == inRefcon;
    });
    FlightLoop* loop = nullptr;
    if (found == loops.end()) {
        loop = &loops.emplace_back();
        loop->id = next_id++;
        loop->callback = inFlightLoop;
        loop->refcon = inRefcon;
    } else {
        loop = &*found;
    }
    loop->last_call_time = now;
    Schedule(*loop, inInterval);
}

void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon) {
    xphost::internal::CheckMainThread("XPLMUnregisterFlightLoopCallback");
    std::lock_guard<std::mutex> lock(loops_mutex);
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [&](const FlightLoop& loop) {
                                   return loop.callback == inFlightLoop && loop.refcon == inRefcon;
                               }),
                loops.end());
}

namespace xphost {

// The loops due when the frame starts run in registration order. A callback may register or
// unregister other loops: one registered now waits for a later frame, one unregistered before
// its turn is not called.
void RunFrame(float elapsed_seconds) {
    std::vector<std::uint64_t> due;
    std::int64_t counter = 0;
    {
        std::lock_guard<std::mutex> lock(loops_mutex);
        ++frame;
        now += elapsed_seconds;
        counter = frame;
        for (const FlightLoop& loop : loops) {
            if (Due(loop)) {
                due.push_back(loop.id);
            }
        }
    }
    for (std::uint64_t id : due) {
        XPLMFlightLoop_f callback = nullptr;
        void* refcon = nullptr;
        float since_last_call = 0;
        {
            std::lock_guard<std::mutex> lock(loops_mutex);
            FlightLoop* loop = Find(id);
            if (loop == nullptr || !Due(*loop)) {
                continue;
            }
            callback = loop->callback;
            refcon = loop->refcon;
            since_last_call = static_cast<float>(now - loop->last_call_time);
            loop->last_call_time = now;
        }
        const float next =
            callback(since_last_call, elapsed_seconds, static_cast<int>(counter), refcon);
        std::lock_guard<std::mutex> lock(loops_mutex);
        if (FlightLoop* loop = Find(id)) {
            Schedule(*loop, next);
        }
    }
}

int FlightLoopCount() {
    std::lock_guard<std::mutex> lock(loops_mutex);
    return static_cast<int>(loops.size());
}

namespace internal {

// The simulator's frames and time go on.
void ForgetFlightLoops() {
    std::lock_guard<std::mutex> lock(loops_mutex);
    loops.clear();
}

void ResetFlightLoops() {
    ForgetFlightLoops();
    std::lock_guard<std::mutex> lock(loops_mutex);
    frame = 0;
    now = 0;
}

}  // namespace internal

}  // namespace xphost
