#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "plugin_library.h"

namespace sim {

std::string PluginBesideExecutable() {
    std::error_code failure;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", failure);
    return (executable.parent_path() / "plugins" / "Tarnwing" / "64" / "lin.xpl").string();
}

std::string AbsolutePath(const std::string& path, std::string& reason) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        reason = std::strerror(errno);
        return "";
    }
    return resolved;
}

// RTLD_LOCAL: the plugin's own symbols stay its own, as X-Plane loads it.
void* OpenLibrary(const std::string& path, std::string& reason) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reason = dlerror();
    }
    return library;
}

void* FindSymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void CloseLibrary(void* library) {
    dlclose(library);
}

// RTLD_NOLOAD loads nothing; a handle it gives counts as one more opening.
bool LibraryLoaded(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}

}  // namespace sim
