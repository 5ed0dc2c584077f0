/*
 * Resolves the twxpl-sim command and plugin files from environment variables, falling back to
 * paths built in at compile time, and caches each in a function-local static on first use, so
 * later changes to the environment are not seen. A non-empty TWXPL_E2E_WINE makes twxpl-sim a
 * Windows program started through Wine and paths handed to it Windows paths.
 */
#include "sim_under_test.h"

#include <cstdlib>

namespace e2e {

namespace {

std::string Setting(const char* name, const char* built) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the built-in value is used.
    return value != nullptr && *value != '\0' ? value : built;
}

const std::string& Wine() {
    static const std::string wine = Setting("TWXPL_E2E_WINE", "");
    return wine;
}

}  // namespace

std::vector<std::string> SimCommand() {
    static const std::string sim = Setting("TWXPL_E2E_SIM", TWXPL_SIM_PATH);
    if (SimRunsOnWindows()) {
        return {Wine(), sim};
    }
    return {sim};
}

const std::string& PluginFileUnderTest() {
    static const std::string plugin = Setting("TWXPL_E2E_PLUGIN", TWXPL_PLUGIN_PATH);
    return plugin;
}

const std::string& NotAPluginFile() {
    static const std::string library = Setting("TWXPL_E2E_NOT_A_PLUGIN", TWXPL_NOT_A_PLUGIN_PATH);
    return library;
}

const std::string& MenuPluginFile() {
    static const std::string plugin = Setting("TWXPL_E2E_MENU_PLUGIN", TWXPL_MENU_PLUGIN_PATH);
    return plugin;
}

bool SimRunsOnWindows() {
    return !Wine().empty();
}

std::string SimPath(const std::string& path) {
    if (!SimRunsOnWindows() || path.empty() || path[0] != '/') {
        return path;
    }
    // "/tmp/a" becomes "Z:/tmp/a" and then "Z:\tmp\a"; relative and empty paths pass through
    // unchanged above.
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    return windows;
}

}  // namespace e2e
