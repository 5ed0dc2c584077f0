// Each part of the stand-in host returns to its fresh state; Reset() calls them all.
// Main thread only.
#pragma once

namespace xphost::internal {

void ResetLogAndSpeech();
void ResetMenus();
void ResetFlightLoops();
void ResetFeatures();
void ResetPaths();

}  // namespace xphost::internal
