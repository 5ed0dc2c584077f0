// The SDK's feature calls. The host knows X-Plane 12's features; each is off until the plugin
// enables it, and off again for the plugin loaded after it. Only "XPLM_USE_NATIVE_PATHS" changes
// what the host does (see paths.cpp).
#include <array>
#include <cstring>
#include <mutex>

#include "XPLMPlugin.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"
#include "xplm/mismatches.h"

namespace {

constexpr char kNativePaths[] = "XPLM_USE_NATIVE_PATHS";

struct Feature {
    const char* name;
    bool enabled;
};

std::mutex features_mutex;  // guards the two below
std::array<Feature, 4> features = {{{"XPLM_WANTS_REFLECTIONS", false},
                                    {kNativePaths, false},
                                    {"XPLM_USE_NATIVE_WIDGET_WINDOWS", false},
                                    {"XPLM_WANTS_DATAREF_NOTIFICATIONS", false}}};
bool native_paths_available = true;

// The feature of that name among X-Plane 12's, or null. Called with features_mutex held.
Feature* Known(const char* name) {
    for (Feature& feature : features) {
        if (name != nullptr && std::strcmp(feature.name, name) == 0) {
            return &feature;
        }
    }
    return nullptr;
}

// The feature of that name this X-Plane has, or null. Called with features_mutex held.
Feature* Find(const char* name) {
    Feature* feature = Known(name);
    if (feature != nullptr && feature->name == kNativePaths && !native_paths_available) {
        return nullptr;
    }
    return feature;
}

}  // namespace

int XPLMHasFeature(const char* inFeature) {
    xphost::internal::CheckMainThread("XPLMHasFeature");
    std::lock_guard<std::mutex> lock(features_mutex);
    return Find(inFeature) != nullptr ? 1 : 0;
}

int XPLMIsFeatureEnabled(const char* inFeature) {
    xphost::internal::CheckMainThread("XPLMIsFeatureEnabled");
    std::lock_guard<std::mutex> lock(features_mutex);
    const Feature* feature = Find(inFeature);
    if (feature == nullptr) {
        xphost::internal::RecordUnknownName("XPLMIsFeatureEnabled", inFeature ? inFeature : "");
        return 0;
    }
    return feature->enabled ? 1 : 0;
}

void XPLMEnableFeature(const char* inFeature, int inEnable) {
    xphost::internal::CheckMainThread("XPLMEnableFeature");
    std::lock_guard<std::mutex> lock(features_mutex);
    Feature* feature = Find(inFeature);
    if (feature == nullptr) {
        xphost::internal::RecordUnknownName("XPLMEnableFeature", inFeature ? inFeature : "");
        return;
    }
    feature->enabled = inEnable != 0;
}

namespace xphost {

void SetNativePathsFeature(bool available) {
    std::lock_guard<std::mutex> lock(features_mutex);
    native_paths_available = available;
    Known(kNativePaths)->enabled = false;
}

bool NativePathsEnabled() {
    std::lock_guard<std::mutex> lock(features_mutex);
    const Feature* feature = Find(kNativePaths);
    return feature != nullptr && feature->enabled;
}

namespace internal {

void ForgetEnabledFeatures() {
    std::lock_guard<std::mutex> lock(features_mutex);
    for (Feature& feature : features) {
        feature.enabled = false;
    }
}

void ResetFeatures() {
    ForgetEnabledFeatures();
    std::lock_guard<std::mutex> lock(features_mutex);
    native_paths_available = true;
}

}  // namespace internal

}  // namespace xphost
