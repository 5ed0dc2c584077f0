// Stand-in declarations: flight loop callbacks, the plugin's per-frame hook on the main thread.
#pragma once

#include "XPLMDefs.h"

#ifdef __cplusplus
extern "C" {
#endif

// Returns when to be called next: seconds if positive, frames if negative (-1: next frame),
// never again if 0.
typedef float (*XPLMFlightLoop_f)(float inElapsedSinceLastCall,
                                  float inElapsedTimeSinceLastFlightLoop, int inCounter,
                                  void* inRefcon);

// The interval has the meaning of the callback's return value.
XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                             void* inRefcon);

// Must not be called from inside the callback itself.
XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon);

#ifdef __cplusplus
}
#endif
