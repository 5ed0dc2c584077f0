// Arbitrary settings texts through the reader and the rewriter: reading never crashes and keeps
// the RPM a positive finite number; a key set with WithSetting reads back as that value, whatever
// the text around it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/settings_text.h"
#include "support/main_thread.h"
#include "xplm/host_control.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xphost::Reset();
    MarkMainThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Settings read = ReadSettingsText(text, Settings{}).settings;
    if (!std::isfinite(read.r22_prop_design_rpm) || read.r22_prop_design_rpm <= 0.0f) {
        std::abort();
    }
    const Settings rewritten =
        ReadSettingsText(WithSetting(WithSetting(text, "autostart", "1"), "server_port", "4321"),
                         Settings{})
            .settings;
    if (!rewritten.autostart || rewritten.server_port != "4321") {
        std::abort();
    }
    xphost::ClearLog();
    return 0;
}
