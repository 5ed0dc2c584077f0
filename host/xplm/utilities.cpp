// The SDK's version query and command lookup.
#include <cstring>

#include "XPLMUtilities.h"
#include "xplm/host_control.h"
#include "xplm/main_thread_check.h"

namespace {

// X-Plane itself, as opposed to another application built on the SDK.
constexpr XPLMHostApplicationID kHostXPlane = 1;

// The commands the host knows; an entry's address is its stable XPLMCommandRef.
struct Command {
    const char* name;
};

Command commands[] = {
    {"sim/autopilot/heading"},
};

}  // namespace

void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID) {
    xphost::internal::CheckMainThread("XPLMGetVersions");
    if (outXPlaneVersion != nullptr) {
        *outXPlaneVersion = xphost::kXPlaneVersion;
    }
    if (outXPLMVersion != nullptr) {
        *outXPLMVersion = xphost::kXPLMVersion;
    }
    if (outHostID != nullptr) {
        *outHostID = kHostXPlane;
    }
}

XPLMCommandRef XPLMFindCommand(const char* inName) {
    xphost::internal::CheckMainThread("XPLMFindCommand");
    if (inName == nullptr) {
        return nullptr;
    }
    for (Command& command : commands) {
        if (std::strcmp(command.name, inName) == 0) {
            return &command;
        }
    }
    return nullptr;
}
