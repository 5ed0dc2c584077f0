#include "shell/settings_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "settings/settings_text.h"
#include "support/log.h"

namespace {

char myPath[1024];

// A settings file is a few lines; a bigger file is not read past this.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

bool ColonPaths() {
    return std::strcmp(XPLMGetDirectorySeparator(), ":") == 0;
}

}  // namespace

std::string getDirSeparator() {
    return ColonPaths() ? "/" : XPLMGetDirectorySeparator();
}

std::string carbonPathToPosixPath(const std::string& path) {
    if (!ColonPaths()) {
        return path;
    }
    std::string posix = "/Volumes/" + path;
    for (char& c : posix) {
        if (c == ':') {
            c = '/';
        }
    }
    return posix;
}

Settings UpdateServerPort(const Settings& current) {
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, myPath, nullptr, nullptr);
    myPath[sizeof myPath - 1] = '\0';
    XPLMExtractFileAndPath(myPath);
    const std::string separator = getDirSeparator();
    const std::string ini_path =
        carbonPathToPosixPath(myPath) + separator + ".." + separator + "twxpl.ini";
    Log("TW: ini file path: %s\n", ini_path.c_str());

    // X-Plane's paths are UTF-8 on every system; Windows needs them converted to open the file.
    std::ifstream file(std::filesystem::u8path(ini_path), std::ios::binary);
    if (!file) {
        Log("TW: ini file could not be opened\n");
        return current;
    }
    std::string text(kMaxSettingsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (file.peek() != std::ifstream::traits_type::eof()) {
        Log("TW: twxpl.ini is longer than %zu bytes; the rest is not read\n", kMaxSettingsBytes);
    }
    return ReadSettingsText(text, current);
}
