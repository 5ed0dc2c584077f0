// The SDK's path calls, in the form of the plugin's paths (see host_control.h).
#include <atomic>
#include <cstring>

#include "XPLMUtilities.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"
#include "xplm/path_forms.h"

namespace {

#if defined(_WIN32)
constexpr xphost::PathSystem kRunningSystem = xphost::PathSystem::Windows;
#elif defined(__APPLE__)
constexpr xphost::PathSystem kRunningSystem = xphost::PathSystem::MacOS;
#else
constexpr xphost::PathSystem kRunningSystem = xphost::PathSystem::Linux;
#endif

std::atomic<xphost::PathSystem> played_system{kRunningSystem};

// Texts that stay valid and unchanged whatever the form becomes later.
const char* SeparatorText() {
    if (xphost::NativePathsEnabled()) {
        return "/";
    }
    switch (played_system.load()) {
        case xphost::PathSystem::Windows:
            return "\\";
        case xphost::PathSystem::MacOS:
            return ":";
        case xphost::PathSystem::Linux:
            break;
    }
    return "/";
}

}  // namespace

// A path without a separator is left whole and its start returned: it is all file name.
char* XPLMExtractFileAndPath(char* inFullPath) {
    xphost::internal::CheckMainThread("XPLMExtractFileAndPath");
    if (inFullPath == nullptr) {
        return nullptr;
    }
    char* last = std::strrchr(inFullPath, SeparatorText()[0]);
    if (last == nullptr) {
        return inFullPath;
    }
    *last = '\0';
    return last + 1;
}

const char* XPLMGetDirectorySeparator(void) {
    xphost::internal::CheckMainThread("XPLMGetDirectorySeparator");
    return SeparatorText();
}

namespace xphost {

void SetPathSystem(PathSystem system) {
    played_system.store(system);
}

namespace internal {

std::string PathForPlugin(const std::string& path) {
    return NativePathsEnabled() ? NativeForm(path, played_system.load())
                                : LegacyForm(path, played_system.load());
}

void ResetPaths() {
    played_system.store(kRunningSystem);
}

}  // namespace internal

}  // namespace xphost
