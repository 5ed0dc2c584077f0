/*
 * Holds three settings as globals with built-in defaults, and reads twxpl.ini from the folder
 * above the plugin's. Each line is split at "=", and each recognised key overwrites its global.
 * Lines run in order, so a key given twice keeps its last value. On a host with ":" separators the
 * plugin's path is turned into a /Volumes path first.
 */
#include "shell/settings.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "support/log.h"
#include "support/text.h"

std::string server_port = "1234";
float r22_prop_design_rpm = 530.0f;
// The apps know this default; a pilot who changes it in the settings file changes it in the app
// too.
std::string signature_secret = "cupOfCheer";

namespace {

// Filled by XPLMGetPluginInfo and then cut to its folder in place.
char myPath[1024];

bool ColonPaths() {
    return std::strcmp(XPLMGetDirectorySeparator(), ":") == 0;
}

// Keys are compared exactly as split gives them; unknown keys are ignored.
void ApplySetting(const std::vector<std::string>& pieces) {
    if (pieces.size() < 2) {
        return;  // a key without "=" carries no value
    }
    const std::string& key = pieces[0];
    const std::string& value = pieces[1];
    if (key == "server_port") {
        Log("TW: server port: %s\n", value.c_str());
        server_port = value;
    }
    if (key == "r22_prop_design_rpm") {
        Log("TW: r22_prop_design_rpm: %s\n", value.c_str());
        try {
            // A value that fails to convert leaves the previous number in place.
            r22_prop_design_rpm = str2float(value);
        } catch (const ConversionError&) {
            Log("TW: r22_prop_design_rpm is not a number, keeping %.1f\n",
                double{r22_prop_design_rpm});
        }
    }
    if (key == "signature_secret") {
        signature_secret = value;  // never logged
        Log("TW: signature secret read from the settings file\n");
    }
}

}  // namespace

std::string getDirSeparator() {
    return ColonPaths() ? "/" : XPLMGetDirectorySeparator();
}

// "Disk:sim:plugins" becomes "/Volumes/Disk/sim/plugins"; characters are not converted. Paths with
// other separators are returned unchanged.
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

void UpdateServerPort() {
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, myPath, nullptr, nullptr);
    // Terminated at the last byte in case the path fills the buffer.
    myPath[sizeof myPath - 1] = '\0';
    // Cuts the file name off, leaving the plugin's folder in `myPath`.
    XPLMExtractFileAndPath(myPath);
    const std::string separator = getDirSeparator();
    // The folder above is reached by text, as in ".../plugins/x/64/../twxpl.ini".
    const std::string ini_path =
        carbonPathToPosixPath(myPath) + separator + ".." + separator + "twxpl.ini";
    Log("TW: ini file path: %s\n", ini_path.c_str());

    std::ifstream file(ini_path, std::ios::binary);
    // Without the file, every setting keeps its current value.
    if (!file) {
        Log("TW: ini file could not be opened\n");
        return;
    }
    for (std::string line; std::getline(file, line);) {
        ApplySetting(split(line, "="));
    }
}
