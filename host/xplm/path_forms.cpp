/*
 * Turns a UTF-8 path, as the played system writes it, into the two forms a plugin may see. The
 * native form uses "/" separators and keeps the drive letter. The legacy form uses the system's
 * own separators, re-encoded to the Windows code page or as an HFS path in Mac Roman. Linux paths
 * pass through both forms unchanged.
 */
#include "xplm/path_forms.h"

#include <algorithm>
#include <vector>

#include "xplm/legacy_encoding.h"

namespace xphost::internal {

namespace {

std::string Replaced(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) {
            c = to;
        }
    }
    return text;
}

// Splits on "/" and drops empty names, so "/a//b/" gives {"a", "b"}. The loop runs once past the
// last separator to take the final name.
std::vector<std::string> Names(const std::string& posix_path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= posix_path.size()) {
        const std::size_t end = std::min(posix_path.find('/', start), posix_path.size());
        if (end > start) {
            names.push_back(posix_path.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

// "/Users/pilot/X-Plane 12" is "Macintosh HD:Users:pilot:X-Plane 12", "/Volumes/Games/X-Plane 12"
// is "Games:X-Plane 12". A name holds "/" where its POSIX name has ":", which HFS separates by.
std::string HfsPath(const std::string& posix_path) {
    std::vector<std::string> names = Names(posix_path);
    std::string hfs = kBootVolume;
    std::size_t first = 0;
    // "/Volumes/Games/x" names a mounted volume, so "Games" replaces the boot volume. Any other
    // path, "/" alone included, starts from kBootVolume, and "/" gives just "Macintosh HD:".
    if (names.size() >= 2 && names[0] == "Volumes") {
        hfs = Replaced(names[1], ':', '/');
        first = 2;
    }
    hfs += ':';
    for (std::size_t i = first; i < names.size(); ++i) {
        hfs += (i > first ? ":" : "") + Replaced(names[i], ':', '/');
    }
    return hfs;
}

}  // namespace

// Windows keeps its drive letter: "C:\X-Plane 12" becomes "C:/X-Plane 12".
std::string NativeForm(const std::string& path, PathSystem system) {
    return system == PathSystem::Windows ? Replaced(path, '\\', '/') : path;
}

std::string LegacyForm(const std::string& path, PathSystem system) {
    switch (system) {
        case PathSystem::Windows:
            return Utf8ToWindowsCodePage(Replaced(path, '/', '\\'));
        case PathSystem::MacOS:
            return Utf8ToMacRoman(HfsPath(path));
        case PathSystem::Linux:
            break;
    }
    return path;
}

}  // namespace xphost::internal
