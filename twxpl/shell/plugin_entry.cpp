// The five entry points X-Plane calls, all on its main thread. No exception leaves them.
#include <cstring>
#include <exception>

#include "XPLMDefs.h"
#include "protocol/server.h"
#include "shell/frame_pump.h"
#include "shell/host_paths.h"
#include "shell/plugin_menu.h"
#include "shell/server_control.h"
#include "simlink/datarefs.h"
#include "support/log.h"
#include "support/main_thread.h"

namespace {

constexpr char kPluginName[] = "Tarnwing Server";
constexpr char kPluginSignature[] = "com.tarnwing.twxpl";
constexpr char kPluginDescription[] =
    "Connects your X-Plane to Tarnwing apps for iPad and iPhone over your WIFI";

// Runs one entry point's steps and logs any exception with `where` instead of letting it leave. A
// step that throws skips the rest of the steps in that lambda.
template <typename Step>
void Guarded(const char* where, Step step) {
    try {
        step();
    } catch (const std::exception& failure) {
        Log("TW: %s failed: %s\n", where, failure.what());
    } catch (...) {
        Log("TW: %s failed\n", where);
    }
}

}  // namespace

// MarkMainThread runs outside Guarded and first, so everything after it can tell the main thread.
// The result is 1 even when a step threw, in which case the names below may not have been copied.
PLUGIN_API int XPluginStart(char* outName, char* outSig, char* outDesc) {
    MarkMainThread();
    Guarded("XPluginStart", [&] {
        // First, so that every path made afterwards, by the settings or the log, comes in native
        // form.
        UseNativePaths();
        Log("TW: Tarnwing Server %s\n", TWXPL_VERSION);
        ForgetSettings();
        ForgetLogKinds();
        BindDatarefs();
        std::strcpy(outName, kPluginName);
        std::strcpy(outSig, kPluginSignature);
        std::strcpy(outDesc, kPluginDescription);
        BuildPluginMenu();
    });
    return 1;
}

// Nothing of the server is left when this returns: no request runs, no thread of the library.
PLUGIN_API void XPluginStop(void) {
    // The server is asked to stop and then finished. Only then does the network thread end,
    // because it must not outlive the plugin. The log is flushed last, so the lines of every
    // earlier step are written.
    Guarded("XPluginStop", [] {
        StopServer();
        FinishStopping();
        FinishServerControl();
        StopFramePump();
        DestroyPluginMenu();
        FlushLogAtStop();
    });
}

PLUGIN_API int XPluginEnable(void) {
    Guarded("XPluginEnable", [] {
        NoteEndedStop();
        // The pump is registered before EnableServerControl, because a start it makes may complete
        // on a later frame.
        StartFramePump();
        EnableServerControl();
    });
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    Guarded("XPluginDisable", [] {
        DisableServerControl();
        StopFramePump();
    });
}

// Messages from other plugins and from X-Plane are ignored.
PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
