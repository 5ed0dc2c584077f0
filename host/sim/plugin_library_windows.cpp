/*
 * Loads, queries and unloads plugin files through the Windows library calls, converting between
 * the UTF-8 paths used elsewhere and the wide strings Windows takes. WindowsPath grows a buffer
 * until a path query fits, and it serves both the executable's folder and absolute paths.
 * LastErrorText turns a failed call's error code into the text handed back as the reason.
 */
#include <windows.h>

#include <string>

#include "plugin_library.h"
#include "wide_text.h"

namespace sim {

namespace {

// The system's text for the calling thread's last error, without its line end.
std::string LastErrorText() {
    // Read first, before any other call can replace the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocated the buffer itself, so LocalFree releases it; a zero length yields
    // an empty message, and the result below is then just "error N".
    std::string message = length > 0 ? Utf8Text(std::wstring(text, length)) : "";
    LocalFree(text);
    // System messages end with "\r\n"; stripping it keeps the reason on one line, so "Access is
    // denied.\r\n" with code 5 becomes "Access is denied. (error 5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code)
                           : message + " (error " + std::to_string(code) + ")";
}

// A path of Windows' own, of any length.
template <typename Query>
std::wstring WindowsPath(Query query) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = query(path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return L"";
        }
        // A length below the buffer size means the whole path fit: with a 260-character buffer, a
        // 40-character path returns 40 and the string is cut to it.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Otherwise the buffer is doubled from the returned length and the query runs again;
        // GetModuleFileNameW reports truncation by returning the buffer size, so 260 grows to 520.
        path.resize(static_cast<std::size_t>(length) * 2);
    }
}

}  // namespace

std::string PluginBesideExecutable() {
    std::wstring folder = WindowsPath(
        [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
    // Keeps everything through the last backslash, which is the executable's folder; with no
    // backslash, npos + 1 wraps to zero and the whole string is erased.
    folder.erase(folder.find_last_of(L'\\') + 1);
    return Utf8Text(folder) + "plugins\\Tarnwing\\64\\win.xpl";
}

std::string AbsolutePath(const std::string& path, std::string& reason) {
    const std::wstring relative = WideText(path);
    const std::wstring absolute = WindowsPath([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(relative.c_str(), size, buffer, nullptr);
    });
    if (absolute.empty()) {
        reason = LastErrorText();
        return "";
    }
    return Utf8Text(absolute);
}

// Windows looks for the libraries the plugin imports (XPLM_64.dll) among those the process has
// loaded, then beside the executable, never beside the plugin file.
void* OpenLibrary(const std::string& path, std::string& reason) {
    HMODULE library = LoadLibraryW(WideText(path).c_str());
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

// Only asks whether a module of that name is already loaded; it adds no reference, so there is
// nothing to free.
bool LibraryLoaded(const std::string& path) {
    return GetModuleHandleW(WideText(path).c_str()) != nullptr;
}

}  // namespace sim
