// Stand-in declarations: the plugin's own identity, and the features a plugin opts in to.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

XPLM_API XPLMPluginID XPLMGetMyID(void);

// Each output is null or at least 256 bytes.
XPLM_API void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath,
                                char* outSignature, char* outDescription);

#if defined(XPLM200)
// Features are named by fixed texts, such as "XPLM_USE_NATIVE_PATHS" (X-Plane 10 and later): paths
// in UTF-8 with "/" on every system instead of the system's own form. Every feature is off for a
// plugin until it enables it.

// 1 when this X-Plane has the feature, else 0.
XPLM_API int XPLMHasFeature(const char* inFeature);

// 1 when the feature is on for the calling plugin. Asking about a feature X-Plane lacks is an
// error.
XPLM_API int XPLMIsFeatureEnabled(const char* inFeature);

// Switches the feature on (inEnable 1) or off (0) for the calling plugin.
XPLM_API void XPLMEnableFeature(const char* inFeature, int inEnable);
#endif

#ifdef __cplusplus
}
#endif
