#include "shell/firewall_program_windows.h"

#include <windows.h>

#include <vector>

namespace {

constexpr DWORD kLongestPath = 32768;  // in UTF-16 units, the terminating NUL included

// One of Windows' calls that fill a buffer and return the text's length, or at least the
// buffer's size when the text does not fit: the text, the buffer grown once to the longest path
// when needed; empty when the call fails.
template <typename Call>
std::wstring Grown(Call call) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        if (buffer.size() >= kLongestPath) {
            return {};
        }
        buffer.resize(kLongestPath);
    }
}

std::wstring WithoutLongPathPrefix(const std::wstring& path) {
    const std::wstring prefix = L"\\\\?\\";
    if (path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size() + 1 &&
        path[prefix.size() + 1] == L':') {
        return path.substr(prefix.size());
    }
    return path;
}

}  // namespace

std::wstring ThisProgram() {
    // A path cut to the buffer comes back as long as the buffer.
    return Grown(
        [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
}

std::wstring ComparablePath(const std::wstring& path) {
    // ExpandEnvironmentStringsW counts the terminating NUL; the others do not when they succeed.
    std::wstring expanded = Grown([&](wchar_t* buffer, DWORD size) {
        const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), buffer, size);
        return needed == 0 ? 0 : (needed <= size ? needed - 1 : needed);
    });
    if (expanded.empty()) {
        expanded = path;
    }
    std::wstring full = Grown([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(expanded.c_str(), size, buffer, nullptr);
    });
    if (full.empty()) {
        full = expanded;
    }
    const std::wstring long_path = Grown(
        [&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(full.c_str(), buffer, size); });
    return WithoutLongPathPrefix(long_path.empty() ? full : long_path);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}
