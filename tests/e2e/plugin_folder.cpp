#include "plugin_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "raw_http.h"

namespace e2e {

PluginFolder::PluginFolder() {
    char pattern[] = "/tmp/twxpl-e2e-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    root_ = pattern;
    const std::filesystem::path tarnwing = std::filesystem::path(root_) / "plugins" / "Tarnwing";
    std::filesystem::create_directories(tarnwing / "64");
    plugin_file_ = (tarnwing / "64" / "lin.xpl").string();
    std::filesystem::copy_file(TWXPL_PLUGIN_PATH, plugin_file_);
    port_ = testhttp::FreePort();
    std::ofstream(tarnwing / "twxpl.ini")
        << "server_port=" << port_ << "\nsignature_secret=cupOfCheer\n";
}

PluginFolder::~PluginFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string PluginFolder::WriteFile(const std::string& name, const std::string& content) const {
    const std::string path = (std::filesystem::path(root_) / name).string();
    std::ofstream(path) << content;
    return path;
}

}  // namespace e2e
