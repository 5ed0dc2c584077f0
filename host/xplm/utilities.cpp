// The SDK's version query.
#include "XPLMUtilities.h"
#include "xplm/host_control.h"
#include "xplm/main_thread_check.h"

namespace {

// X-Plane itself, as opposed to another application built on the SDK.
constexpr XPLMHostApplicationID kHostXPlane = 1;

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
