#include "shell/host_paths.h"

#include <cstring>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "shell/legacy_path_text.h"
#include "support/mac_roman.h"

namespace {

constexpr char kNativePaths[] = "XPLM_USE_NATIVE_PATHS";

bool ColonPaths() {
    return std::strcmp(XPLMGetDirectorySeparator(), ":") == 0;
}

// Asking whether a feature X-Plane lacks is enabled is an error: asked only where it has it.
bool NativePaths() {
    return XPLMHasFeature(kNativePaths) && XPLMIsFeatureEnabled(kNativePaths);
}

// The volume is a folder under /Volumes/ (the boot volume is there too, as a link to "/"). HFS
// separates by ":" and allows "/" in names, POSIX the other way round.
std::string HfsToPosixPath(const std::string& hfs) {
    std::string posix = "/Volumes/" + MacRomanToUtf8(hfs);
    for (std::size_t i = sizeof "/Volumes/" - 1; i < posix.size(); ++i) {
        if (posix[i] == ':') {
            posix[i] = '/';
        } else if (posix[i] == '/') {
            posix[i] = ':';
        }
    }
    return posix;
}

}  // namespace

void UseNativePaths() {
    if (XPLMHasFeature(kNativePaths)) {
        XPLMEnableFeature(kNativePaths, 1);
    }
}

std::string getDirSeparator() {
    return ColonPaths() ? "/" : XPLMGetDirectorySeparator();
}

std::string carbonPathToPosixPath(const std::string& path) {
    if (ColonPaths()) {
        return HfsToPosixPath(path);
    }
    return NativePaths() ? path : LegacyPathToUtf8(path);
}

std::string FileInFolderAbove(const std::string& folder, const std::string& separator,
                              const std::string& name) {
    const std::string::size_type last = folder.rfind(separator);
    if (last != std::string::npos) {
        const std::string part = folder.substr(last + separator.size());
        if (!part.empty() && part != "." && part != "..") {
            return folder.substr(0, last) + separator + name;
        }
    }
    return folder + separator + ".." + separator + name;
}
