#include "plugin_loader.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace sim {

namespace {

// The size of each buffer X-Plane hands to XPluginStart.
constexpr std::size_t kInfoBufferSize = 256;

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        throw PluginLoadError("cannot load plugin " + path + ": " + std::strerror(errno));
    }
    return resolved;
}

// A buffer the plugin may have left without a terminator still yields a bounded text.
std::string BufferText(const char* buffer) {
    return std::string(buffer, strnlen(buffer, kInfoBufferSize));
}

}  // namespace

std::string PluginBesideExecutable() {
    std::error_code failure;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", failure);
    return (executable.parent_path() / "plugins" / "Tarnwing" / "64" / "lin.xpl").string();
}

LoadedPlugin::LoadedPlugin(const std::string& path) : path_(AbsolutePath(path)) {
    library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        throw PluginLoadError("cannot load plugin " + path_ + ": " + dlerror());
    }
    try {
        start_ = reinterpret_cast<StartFunction>(Symbol("XPluginStart"));
        stop_ = reinterpret_cast<StopFunction>(Symbol("XPluginStop"));
        enable_ = reinterpret_cast<EnableFunction>(Symbol("XPluginEnable"));
        disable_ = reinterpret_cast<DisableFunction>(Symbol("XPluginDisable"));
        // Checked as X-Plane does, though the simulator sends the plugin no message.
        Symbol("XPluginReceiveMessage");
    } catch (...) {
        dlclose(library_);
        throw;
    }
}

LoadedPlugin::~LoadedPlugin() {
    dlclose(library_);
}

void* LoadedPlugin::Symbol(const char* name) {
    dlerror();
    void* symbol = dlsym(library_, name);
    if (symbol == nullptr) {
        throw PluginLoadError(path_ + " is not an X-Plane plugin: it has no entry point " + name);
    }
    return symbol;
}

PluginIdentity LoadedPlugin::Start() {
    auto name = std::make_unique<char[]>(kInfoBufferSize);
    auto signature = std::make_unique<char[]>(kInfoBufferSize);
    auto description = std::make_unique<char[]>(kInfoBufferSize);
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
