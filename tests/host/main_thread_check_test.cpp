/*
 * Tests the host's check that SDK calls come from the main thread. A call from another thread is
 * still carried out, but it adds "<name> called off the main thread" to the host's violation list
 * and is passed to any OnViolation observer. OnOtherThread runs the work on a new thread and joins
 * it, so each test reads the results afterwards on its own thread.
 */
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "XPLMDataAccess.h"
#include "XPLMMenus.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"
#include "violation_watch.h"
#include "xplm/host_control.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Joins before returning, so the caller sees every effect of work and no thread outlives the call.
void OnOtherThread(const std::function<void()>& work) {
    std::thread other(work);
    other.join();
}

// Does nothing and asks for the next frame; it gives flight loop registration a callback to pass.
float NextFrame(float, float, int, void*) {
    return -1.0f;
}

// These tests provoke violations on purpose; each leaves a fresh host without them, reset from
// the test's own thread, so that the suite's final check still sees none.
class MainThreadCheck : public ::testing::Test {
  protected:
    // Removes any observer left behind, then resets the host from the test's own thread.
    void SetUp() override {
        xphost::OnViolation({});
        xphost::Reset();
    }
    // TearDown resets again before WatchViolations runs, so the violations this suite provokes on
    // purpose are gone by then.
    void TearDown() override {
        xphost::OnViolation({});
        xphost::Reset();
        WatchViolations();
    }
};

struct SdkCall {
    const char* name;
    std::function<void()> call;
};

// Calls each SDK entry point in the table once on the main thread, which must report nothing, then
// once on another thread, which must report exactly one violation naming it.
TEST_F(MainThreadCheck, EverySdkFunctionReportsACallFromAnotherThread) {
    const char* com1 = "sim/cockpit/radios/com1_freq_hz";
    XPLMDataRef com1_ref = XPLMFindDataRef(com1);
    XPLMDataRef engine_type_ref = XPLMFindDataRef("sim/aircraft/prop/acf_en_type");
    XPLMDataRef rpm_ref = XPLMFindDataRef("sim/cockpit2/engine/indicators/prop_speed_rpm");
    XPLMCommandRef back_course = XPLMFindCommand("sim/autopilot/back_course");
    XPLMDataRef id_ref = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav1_nav_id");
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    // Appended so that the menu calls on index 0 below act on an item that exists.
    XPLMAppendMenuItem(plugins, "Item", nullptr, 1);
    const XPLMPluginID my_id = XPLMGetMyID();
    int ints[2];
    float floats[2];
    // Output buffers sized to the reads below: 2 ints, 2 floats and 40 bytes.
    char bytes[40];
    // XPLMExtractFileAndPath takes a non-const char*, so the path lives in a writable array.
    char path[256] = "/a/b";

    const SdkCall calls[] = {
        {"XPLMFindDataRef", [&] { XPLMFindDataRef(com1); }},
        {"XPLMGetDatai", [&] { XPLMGetDatai(com1_ref); }},
        {"XPLMGetDataf", [&] { XPLMGetDataf(com1_ref); }},
        {"XPLMGetDatad", [&] { XPLMGetDatad(com1_ref); }},
        {"XPLMSetDatai", [&] { XPLMSetDatai(com1_ref, 12300); }},
        {"XPLMSetDataf", [&] { XPLMSetDataf(com1_ref, 1.0f); }},
        {"XPLMGetDatavi", [&] { XPLMGetDatavi(engine_type_ref, ints, 0, 2); }},
        {"XPLMGetDatavf", [&] { XPLMGetDatavf(rpm_ref, floats, 0, 2); }},
        {"XPLMGetDatab", [&] { XPLMGetDatab(id_ref, bytes, 0, 40); }},
        {"XPLMDebugString", [] { XPLMDebugString("TW: worker\n"); }},
        {"XPLMSpeakString", [] { XPLMSpeakString("worker"); }},
        {"XPLMGetVersions", [] { XPLMGetVersions(nullptr, nullptr, nullptr); }},
        {"XPLMExtractFileAndPath", [&] { XPLMExtractFileAndPath(path); }},
        {"XPLMGetDirectorySeparator", [] { XPLMGetDirectorySeparator(); }},
        {"XPLMFindCommand", [] { XPLMFindCommand("sim/autopilot/heading"); }},
        {"XPLMCommandOnce", [&] { XPLMCommandOnce(back_course); }},
        {"XPLMFindPluginsMenu", [] { XPLMFindPluginsMenu(); }},
        {"XPLMAppendMenuItem", [&] { XPLMAppendMenuItem(plugins, "Worker", nullptr, 1); }},
        {"XPLMCreateMenu", [&] { XPLMCreateMenu("Worker", plugins, 0, nullptr, nullptr); }},
        {"XPLMDestroyMenu", [] { XPLMDestroyMenu(nullptr); }},
        {"XPLMClearAllMenuItems", [&] { XPLMClearAllMenuItems(plugins); }},
        {"XPLMAppendMenuSeparator", [&] { XPLMAppendMenuSeparator(plugins); }},
        {"XPLMSetMenuItemName", [&] { XPLMSetMenuItemName(plugins, 0, "Worker", 1); }},
        {"XPLMCheckMenuItem", [&] { XPLMCheckMenuItem(plugins, 0, xplm_Menu_Checked); }},
        {"XPLMCheckMenuItemState",
         [&] {
             XPLMMenuCheck check;
             XPLMCheckMenuItemState(plugins, 0, &check);
         }},
        {"XPLMEnableMenuItem", [&] { XPLMEnableMenuItem(plugins, 0, 0); }},
        {"XPLMRemoveMenuItem", [&] { XPLMRemoveMenuItem(plugins, 0); }},
        {"XPLMGetMyID", [] { XPLMGetMyID(); }},
        {"XPLMGetPluginInfo",
         [&] { XPLMGetPluginInfo(my_id, nullptr, nullptr, nullptr, nullptr); }},
        {"XPLMHasFeature", [] { XPLMHasFeature("XPLM_USE_NATIVE_PATHS"); }},
        {"XPLMIsFeatureEnabled", [] { XPLMIsFeatureEnabled("XPLM_USE_NATIVE_PATHS"); }},
        {"XPLMEnableFeature", [] { XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1); }},
        {"XPLMRegisterFlightLoopCallback",
         [] { XPLMRegisterFlightLoopCallback(NextFrame, -1.0f, nullptr); }},
        {"XPLMUnregisterFlightLoopCallback",
         [] { XPLMUnregisterFlightLoopCallback(NextFrame, nullptr); }},
    };
    for (const SdkCall& sdk : calls) {
        SCOPED_TRACE(sdk.name);
        // Some calls change host state, such as menu items and flight loops. The Reset that closes
        // each round clears that state along with the violation list.
        sdk.call();
        EXPECT_EQ(xphost::ViolationCount(), 0) << "a call on the main thread was reported";
        OnOtherThread(sdk.call);
        EXPECT_EQ(xphost::Violations(),
                  Texts{std::string(sdk.name) + " called off the main thread"});
        // Reset between rounds, so each round's expected list holds only its own message.
        xphost::Reset();
    }
}

TEST_F(MainThreadCheck, OffThreadCallStillDoesItsWork) {
    XPLMDataRef com1 = XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz");
    int read = 0;
    OnOtherThread([&] {
        XPLMSetDatai(com1, 12300);
        read = XPLMGetDatai(com1);
        XPLMDebugString("TW: worker\n");
    });
    EXPECT_EQ(read, 12300);
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com1_freq_hz"), 12300);
    // The off-thread write is journaled like any other.
    ASSERT_EQ(xphost::Journal().size(), 1u);
    EXPECT_EQ(xphost::LogTexts(), Texts{"TW: worker\n"});
    // Violations are listed in call order, one for each call.
    EXPECT_EQ(xphost::Violations(), (Texts{"XPLMSetDatai called off the main thread",
                                           "XPLMGetDatai called off the main thread",
                                           "XPLMDebugString called off the main thread"}));
}

TEST_F(MainThreadCheck, ObserverHearsEachViolationOnTheOffendingThread) {
    Texts heard;
    std::thread::id heard_on;
    xphost::OnViolation([&](const std::string& message) {
        heard.push_back(message);
        heard_on = std::this_thread::get_id();
    });
    std::thread::id worker;
    OnOtherThread([&] {
        worker = std::this_thread::get_id();
        XPLMGetMyID();
    });
    EXPECT_EQ(heard, Texts{"XPLMGetMyID called off the main thread"});
    // The observer ran on the worker thread, the one that made the call.
    EXPECT_EQ(heard_on, worker);
}

// AdoptMainThread makes the calling thread the main one. The worker's own call is then clean, and
// the test thread's later call becomes the violation.
TEST_F(MainThreadCheck, AdoptingMovesTheMainThread) {
    OnOtherThread([] {
        xphost::AdoptMainThread();
        XPLMGetMyID();
    });
    EXPECT_EQ(xphost::ViolationCount(), 0);
    XPLMGetMyID();
    EXPECT_EQ(xphost::Violations(), Texts{"XPLMGetMyID called off the main thread"});
}

// Many worker threads at once, as the HTTP library's are: every call is counted, every write
// journaled, and the host's lists stay whole while the main thread reads them.
TEST_F(MainThreadCheck, CountsEveryCallFromManyThreadsAtOnce) {
    // Eight threads each make 500 rounds of a write, a read and a log call.
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    XPLMDataRef transponder = XPLMFindDataRef("sim/cockpit/radios/transponder_code");
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([transponder, t] {
            for (int i = 0; i < kRounds; ++i) {
                XPLMSetDatai(transponder, t * kRounds + i);
                XPLMGetDatai(transponder);
                XPLMDebugString("TW: worker\n");
            }
        });
    }
    // Reads the host's lists from the main thread while the workers append to them. The results
    // are dropped; what counts is that the reads overlap the writes.
    for (int i = 0; i < kRounds; ++i) {
        xphost::Journal();
        xphost::LogTexts();
        xphost::Violations();
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Three SDK calls per round, all off the main thread: 8 * 500 * 3 = 12000 violations, 4000
    // journal entries from the writes, and 4000 log lines. The xphost reads above are not SDK
    // calls and add none.
    EXPECT_EQ(xphost::ViolationCount(), kThreads * kRounds * 3);
    EXPECT_EQ(xphost::Journal().size(), static_cast<std::size_t>(kThreads * kRounds));
    EXPECT_EQ(xphost::LogTexts().size(), static_cast<std::size_t>(kThreads * kRounds));
}

}  // namespace
