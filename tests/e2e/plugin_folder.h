// A temporary X-Plane plugin folder for one test: <tmp>/plugins/Tarnwing/64/lin.xpl (win.xpl), a
// copy of the plugin under test, and <tmp>/plugins/Tarnwing/twxpl.ini naming port 0: the server
// listens on a port the system picks, which the plugin logs ("TW: Listening on port N"). Removed
// with everything in it when the test ends.
#pragma once

#include <string>

namespace e2e {

class PluginFolder {
  public:
    // `xplane_folder`: the folders between <tmp> and "plugins", in UTF-8 ("Flugsimulator Ü/X-Plane
    // 12/Resources"), as X-Plane lies in a pilot's own folders.
    explicit PluginFolder(const std::string& xplane_folder = "");
    ~PluginFolder();
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;

    const std::string& PluginFile() const { return plugin_file_; }

    // Writes `content` to a file of that name in the temporary folder; returns its path.
    std::string WriteFile(const std::string& name, const std::string& content) const;

  private:
    std::string root_;
    std::string plugin_file_;
};

}  // namespace e2e
