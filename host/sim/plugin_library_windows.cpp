#include <windows.h>

#include <string>

#include "plugin_library.h"

namespace sim {

namespace {

// The system's text for the calling thread's last error, without its line end.
std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code)
                           : message + " (error " + std::to_string(code) + ")";
}

}  // namespace

std::string PluginBesideExecutable() {
    char executable[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, executable, MAX_PATH);
    std::string folder(executable, length);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "plugins\\Tarnwing\\64\\win.xpl";
}

std::string AbsolutePath(const std::string& path, std::string& reason) {
    char absolute[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, absolute, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        reason = length == 0 ? LastErrorText() : "the path is too long";
        return "";
    }
    return std::string(absolute, length);
}

// Windows looks for the libraries the plugin imports (XPLM_64.dll) among those the process has
// loaded, then beside the executable, never beside the plugin file.
void* OpenLibrary(const std::string& path, std::string& reason) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        reason = LastErrorText();
    }
    return library;
}

void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace sim
