// X-Plane's legacy paths on Linux are UTF-8 already; macOS's are HFS, which carbonPathToPosixPath
// converts itself.
#include "shell/legacy_path_text.h"

std::string LegacyPathToUtf8(const std::string& path) {
    return path;
}
