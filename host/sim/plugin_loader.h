// Loads a plugin file the way X-Plane does: the system's loader resolves the SDK symbols from the
// stand-in host (this executable on Linux, XPLM_64.dll on Windows), and the five entry points are
// looked up by name. Main thread only: the entry points are called on the thread that calls these.
#pragma once

#include <stdexcept>
#include <string>

namespace sim {

// The file does not load, or lacks an entry point.
class PluginLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What XPluginStart wrote into the host's three buffers.
struct PluginIdentity {
    std::string name;
    std::string signature;
    std::string description;
};

class LoadedPlugin {
  public:
    // Loads the file. Throws PluginLoadError. `path` may be relative; Path() is absolute, as the
    // system writes it.
    explicit LoadedPlugin(const std::string& path);
    // Unloads the file, unless Unload() has; the caller has stopped the plugin first.
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    const std::string& Path() const { return path_; }

    PluginIdentity Start();
    // Whether the plugin is enabled afterwards; X-Plane keeps a plugin that refuses disabled.
    bool Enable();
    void Disable();
    void Stop();
    bool Enabled() const { return enabled_; }

    // After Stop, as X-Plane unloads a plugin at a reload. Returns whether the system really took
    // the file out of the process; it may keep it.
    bool Unload();
    // After Unload: the file at Path() loaded again, as it is now. Throws PluginLoadError.
    void Load();

  private:
    using StartFunction = int (*)(char*, char*, char*);
    using StopFunction = void (*)();
    using EnableFunction = int (*)();
    using DisableFunction = void (*)();

    void* Symbol(const char* name);

    std::string path_;
    void* library_ = nullptr;
    StartFunction start_ = nullptr;
    StopFunction stop_ = nullptr;
    EnableFunction enable_ = nullptr;
    DisableFunction disable_ = nullptr;
    bool enabled_ = false;
};

}  // namespace sim
