// Each part of the stand-in host returns to its fresh state; Reset() calls them all. The Forget
// functions drop what the loaded plugin registered; UnloadPlugin() calls them. Main thread only.
#pragma once

namespace xphost::internal {

void ResetLogAndSpeech();
void ResetMenus();
void ResetFlightLoops();
void ResetFeatures();
void ResetPaths();
void ResetPluginId();

// The Plugins menu holds nothing but what the one loaded plugin put there: its unloading is
// ResetMenus().
void ForgetFlightLoops();
void ForgetEnabledFeatures();
void NextPluginId();

}  // namespace xphost::internal
