// Arbitrary settings files through the reader: it may take any value as the port text, but it
// never crashes, never reads past a line, and keeps the RPM a finite number.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "shell/settings.h"
#include "support/main_thread.h"
#include "xplm/host_control.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char root[] = "/tmp/twxpl-fuzz-settings-XXXXXX";
    folder = mkdtemp(root);
    mkdir((folder + "/64").c_str(), 0700);
    xphost::Reset();
    MarkMainThread();
    xphost::SetPluginPath(folder + "/64/lin.xpl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(folder + "/twxpl.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    UpdateServerPort();
    if (!std::isfinite(r22_prop_design_rpm)) {
        std::abort();
    }
    xphost::ClearLog();
    return 0;
}
