// The SDK's plugin identity calls. The host loads one plugin and knows only its file.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "XPLMPlugin.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"
#include "xplm/path_forms.h"

namespace {

// X-Plane numbers its own plugin 0 and the loaded plugins from 1 on; a plugin loaded again may
// get another id.
constexpr XPLMPluginID kFirstPluginId = 1;
std::atomic<XPLMPluginID> loaded_plugin_id{kFirstPluginId};
// The SDK's buffers for plugin info are 256 bytes.
constexpr std::size_t kInfoBufferSize = 256;

std::mutex plugin_mutex;  // guards plugin_path
std::string plugin_path;  // as the played system writes it, in UTF-8

// Copies the text, cut to fit the SDK's buffer, into a non-null output.
void Fill(char* out, const std::string& text) {
    if (out == nullptr) {
        return;
    }
    const std::size_t length = std::min(text.size(), kInfoBufferSize - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

XPLMPluginID XPLMGetMyID(void) {
    xphost::internal::CheckMainThread("XPLMGetMyID");
    return loaded_plugin_id;
}

// The host does not read the plugin's name, signature or description back from it: those are
// given empty. The file path comes in the form of the plugin's paths. Any other plugin id, that
// of the plugin before an unloading too, is unknown and gets only empty texts.
void XPLMGetPluginInfo(XPLMPluginID inPlugin, char* outName, char* outFilePath, char* outSignature,
                       char* outDescription) {
    xphost::internal::CheckMainThread("XPLMGetPluginInfo");
    std::string path;
    if (inPlugin == loaded_plugin_id) {
        std::lock_guard<std::mutex> lock(plugin_mutex);
        path = plugin_path;
    }
    if (!path.empty()) {
        path = xphost::internal::PathForPlugin(path);
    }
    Fill(outName, "");
    Fill(outFilePath, path);
    Fill(outSignature, "");
    Fill(outDescription, "");
}

namespace xphost {

void SetPluginPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(plugin_mutex);
    plugin_path = path;
}

namespace internal {

void ResetPluginId() {
    loaded_plugin_id = kFirstPluginId;
}

void NextPluginId() {
    ++loaded_plugin_id;
}

}  // namespace internal

}  // namespace xphost
