#include "xplm/dataref_table.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"
#include "xplm/mismatches.h"

namespace xphost {

void Reset() {
    AdoptMainThread();
    internal::ClearViolations();
    internal::ClearMismatches();
    internal::ResetDatarefs();
    ClearJournal();
    ClearCommandsRun();
    internal::ResetLogAndSpeech();
    internal::ResetMenus();
    internal::ResetFlightLoops();
    internal::ResetFeatures();
    internal::ResetPaths();
    internal::ResetPluginId();
}

void UnloadPlugin() {
    internal::ResetMenus();
    internal::ForgetFlightLoops();
    internal::ForgetEnabledFeatures();
    internal::NextPluginId();
}

}  // namespace xphost
