/*
 * Tests the host's flight loop scheduling. Callbacks registered with
 * XPLMRegisterFlightLoopCallback are run by xphost::RunFrame according to their interval: a
 * negative interval counts frames, a positive one counts seconds. The value a callback returns
 * sets its next interval, and zero idles it. Record is the only callback used; its refcon, a
 * Recorder, keeps each call's arguments, supplies the value to return and may make SDK calls
 * mid-frame. The tests also cover re-registration, unregistration by callback and refcon, changes
 * made during a frame, and Reset.
 */
#include <functional>
#include <vector>

#include "XPLMProcessing.h"
#include "fresh_host.h"

namespace {

// One call of a flight loop callback, as the callback saw it.
struct Call {
    float since_last_call;
    float since_last_loop;
    int counter;
};

// The refcon of a recording callback: what it saw, what it returns, what it does meanwhile.
struct Recorder {
    std::vector<Call> calls;
    // Returned from every call; -1 asks to run again on the next frame.
    float next = -1.0f;
    // Run inside the callback before it returns, to make SDK calls while the host is in the middle
    // of a frame.
    std::function<void()> during;
};

// Has the flight loop callback signature. The refcon must point to a Recorder that outlives the
// loop's registration.
float Record(float since_last_call, float since_last_loop, int counter, void* refcon) {
    auto* recorder = static_cast<Recorder*>(refcon);
    recorder->calls.push_back({since_last_call, since_last_loop, counter});
    if (recorder->during) {
        recorder->during();
    }
    return recorder->next;
}

// Reduces the recorded calls to their counters, so schedules compare as lists of frame numbers.
std::vector<int> Counters(const Recorder& recorder) {
    std::vector<int> counters;
    for (const Call& call : recorder.calls) {
        counters.push_back(call.counter);
    }
    return counters;
}

void RunFrames(int count, float elapsed) {
    for (int i = 0; i < count; ++i) {
        xphost::RunFrame(elapsed);
    }
}

class FlightLoops : public FreshHost {};

// The interval a loop is registered with and returns, and the frames (counted from 1) on which
// it must run during eight frames of 0.125 s.
struct Schedule {
    float interval;
    std::vector<int> frames;
};

TEST_F(FlightLoops, RunOnTheFramesOrSecondsTheirIntervalSays) {
    // -3 runs on frames 3 and 6. 0.25 s equals two 0.125 s frames. 0.3 s is reached only on the
    // third frame after each call (0.375 s), giving frames 3 and 6, so time past the interval is
    // not carried into the next one. An interval of 0 never runs.
    const Schedule schedules[] = {
        {-1.0f, {1, 2, 3, 4, 5, 6, 7, 8}},
        {-2.0f, {2, 4, 6, 8}},
        {-3.0f, {3, 6}},
        {0.125f, {1, 2, 3, 4, 5, 6, 7, 8}},
        {0.25f, {2, 4, 6, 8}},
        {0.5f, {4, 8}},
        {0.3f, {3, 6}},
        {0.0f, {}},
    };
    for (const Schedule& schedule : schedules) {
        SCOPED_TRACE(schedule.interval);
        // Reset for each schedule, so the counters start at 1 again and no earlier loop is left
        // registered.
        xphost::Reset();
        Recorder recorder;
        recorder.next = schedule.interval;
        XPLMRegisterFlightLoopCallback(Record, schedule.interval, &recorder);
        RunFrames(8, 0.125f);
        EXPECT_EQ(Counters(recorder), schedule.frames);
        // Unregistered before recorder goes out of scope at the end of the iteration.
        XPLMUnregisterFlightLoopCallback(Record, &recorder);
    }
}

TEST_F(FlightLoops, CallbackSeesTheTimeSinceItsLastCallAndSinceTheLastFrame) {
    Recorder recorder;
    recorder.next = -2.0f;
    RunFrames(3, 0.25f);
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &recorder);
    // The first call sees 0.5 s since registration and since the last frame, at counter 4. It
    // returns -2, so it runs next two 0.25 s frames later, at counter 6, having waited 0.5 s since
    // its last call but only 0.25 s since the last frame.
    xphost::RunFrame(0.5f);
    RunFrames(2, 0.25f);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].since_last_call, 0.5f);  // since the registration
    EXPECT_EQ(recorder.calls[0].since_last_loop, 0.5f);
    EXPECT_EQ(recorder.calls[0].counter, 4);
    EXPECT_EQ(recorder.calls[1].since_last_call, 0.5f);
    EXPECT_EQ(recorder.calls[1].since_last_loop, 0.25f);
    EXPECT_EQ(recorder.calls[1].counter, 6);
}

TEST_F(FlightLoops, ReturningZeroStopsTheCallsUntilRegisteredAgain) {
    Recorder recorder;
    recorder.next = 0.0f;
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &recorder);
    RunFrames(5, 0.1f);
    // Returning 0 leaves the loop registered but idle: one call in five frames, and
    // FlightLoopCount still 1.
    EXPECT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(xphost::FlightLoopCount(), 1);

    recorder.next = -1.0f;
    // Registering the same callback and refcon again reactivates the existing loop.
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &recorder);
    RunFrames(2, 0.1f);
    EXPECT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(xphost::FlightLoopCount(), 1) << "registering again adds no second loop";
}

TEST_F(FlightLoops, UnregisteredLoopIsNotCalled) {
    Recorder first;
    Recorder second;
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &first);
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &second);
    EXPECT_EQ(xphost::FlightLoopCount(), 2);
    xphost::RunFrame();
    XPLMUnregisterFlightLoopCallback(Record, &first);
    // A loop is matched by callback and refcon, so a null refcon matches neither loop and removes
    // nothing.
    XPLMUnregisterFlightLoopCallback(Record, nullptr);
    EXPECT_EQ(xphost::FlightLoopCount(), 1);
    RunFrames(2, 0.1f);
    EXPECT_EQ(first.calls.size(), 1u);
    // second ran on all three frames; first ran only on the frame before it was removed.
    EXPECT_EQ(second.calls.size(), 3u);
}

TEST_F(FlightLoops, CallbackMayRegisterAndUnregisterOthers) {
    Recorder registers;
    Recorder registered;
    Recorder unregistered;
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &registers);
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &unregistered);
    // Runs on registers' first call only. It adds a loop and removes one that was due later in the
    // same frame, then clears itself.
    registers.during = [&] {
        XPLMRegisterFlightLoopCallback(Record, -1.0f, &registered);
        XPLMUnregisterFlightLoopCallback(Record, &unregistered);
        registers.during = nullptr;
    };
    xphost::RunFrame();
    EXPECT_EQ(registers.calls.size(), 1u);
    EXPECT_TRUE(registered.calls.empty()) << "a loop registered during a frame waits for the next";
    EXPECT_TRUE(unregistered.calls.empty()) << "a loop unregistered before its turn is not called";
    xphost::RunFrame();
    EXPECT_EQ(registers.calls.size(), 2u);
    EXPECT_EQ(registered.calls.size(), 1u);
    EXPECT_TRUE(unregistered.calls.empty());
}

// A new interval given during a frame holds from then on, even for a loop still waiting its turn.
TEST_F(FlightLoops, CallbackMayDeactivateAnotherBeforeItsTurn) {
    Recorder deactivates;
    Recorder deactivated;
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &deactivates);
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &deactivated);
    // Re-registering with 0 sets deactivated's interval before its turn in the same frame, so it
    // is never called, yet it stays counted as registered.
    deactivates.during = [&] { XPLMRegisterFlightLoopCallback(Record, 0.0f, &deactivated); };
    RunFrames(2, 0.1f);
    EXPECT_EQ(deactivates.calls.size(), 2u);
    EXPECT_TRUE(deactivated.calls.empty());
    EXPECT_EQ(xphost::FlightLoopCount(), 2);
}

TEST_F(FlightLoops, ResetRemovesEveryLoop) {
    Recorder recorder;
    XPLMRegisterFlightLoopCallback(Record, -1.0f, &recorder);
    xphost::Reset();
    EXPECT_EQ(xphost::FlightLoopCount(), 0);
    xphost::RunFrame();
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
