/*
 * Wraps one plugin file. The constructor makes its path absolute and loads it, and Load resolves
 * the five entry points, giving the library up when one is missing. Start, Enable, Disable and
 * Stop call those entry points. Unload drops the library and clears every entry point, and only
 * Load brings them back. enabled_ records whether XPluginEnable accepted, so Enable and Disable
 * call the plugin only when the state would change.
 */
#include "plugin_loader.h"

#include <cstring>
#include <memory>

#include "plugin_library.h"

namespace sim {

namespace {

// The size of each buffer X-Plane hands to XPluginStart.
constexpr std::size_t kInfoBufferSize = 256;

std::string AbsolutePluginPath(const std::string& path) {
    std::string reason;
    std::string absolute = AbsolutePath(path, reason);
    if (absolute.empty()) {
        // An empty result marks failure, so the message carries the path as the caller gave it.
        throw PluginLoadError("cannot load plugin " + path + ": " + reason);
    }
    return absolute;
}

// A buffer the plugin may have left without a terminator still yields a bounded text.
std::string BufferText(const char* buffer) {
    // Reads at most 256 bytes: a name filling all 256 with no terminator comes back as exactly 256
    // characters.
    return std::string(buffer, strnlen(buffer, kInfoBufferSize));
}

}  // namespace

LoadedPlugin::LoadedPlugin(const std::string& path) : path_(AbsolutePluginPath(path)) {
    Load();
}

LoadedPlugin::~LoadedPlugin() {
    if (library_ != nullptr) {
        CloseLibrary(library_);
    }
}

void LoadedPlugin::Load() {
    std::string reason;
    library_ = OpenLibrary(path_, reason);
    if (library_ == nullptr) {
        throw PluginLoadError("cannot load plugin " + path_ + ": " + reason);
    }
    try {
        start_ = reinterpret_cast<StartFunction>(Symbol("XPluginStart"));
        stop_ = reinterpret_cast<StopFunction>(Symbol("XPluginStop"));
        enable_ = reinterpret_cast<EnableFunction>(Symbol("XPluginEnable"));
        disable_ = reinterpret_cast<DisableFunction>(Symbol("XPluginDisable"));
        // Checked as X-Plane does, though the simulator sends the plugin no message.
        Symbol("XPluginReceiveMessage");
    } catch (...) {
        // Closing the half-loaded library here leaves library_ null, so the destructor does not
        // close it a second time.
        CloseLibrary(library_);
        library_ = nullptr;
        throw;
    }
}

bool LoadedPlugin::Unload() {
    CloseLibrary(library_);
    library_ = nullptr;
    start_ = nullptr;
    stop_ = nullptr;
    enable_ = nullptr;
    disable_ = nullptr;
    // Asks the system whether the file is still mapped after the handle has been closed.
    return !LibraryLoaded(path_);
}

void* LoadedPlugin::Symbol(const char* name) {
    void* symbol = FindSymbol(library_, name);
    if (symbol == nullptr) {
        throw PluginLoadError(path_ + " is not an X-Plane plugin: it has no entry point " + name);
    }
    return symbol;
}

PluginIdentity LoadedPlugin::Start() {
    auto name = std::make_unique<char[]>(kInfoBufferSize);
    auto signature = std::make_unique<char[]>(kInfoBufferSize);
    auto description = std::make_unique<char[]>(kInfoBufferSize);
    // make_unique<char[]> zero-fills each buffer, so a buffer the plugin leaves untouched reads as
    // empty.
    start_(name.get(), signature.get(), description.get());
    return {BufferText(name.get()), BufferText(signature.get()), BufferText(description.get())};
}

bool LoadedPlugin::Enable() {
    if (!enabled_) {
        enabled_ = enable_() != 0;
    }
    return enabled_;
}

void LoadedPlugin::Disable() {
    if (enabled_) {
        disable_();
        enabled_ = false;
    }
}

void LoadedPlugin::Stop() {
    stop_();
}

}  // namespace sim
