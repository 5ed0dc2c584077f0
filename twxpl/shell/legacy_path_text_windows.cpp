// X-Plane's legacy paths on Windows are in the application's code page.
#include <windows.h>

#include "shell/legacy_path_text.h"
#include "support/utf16.h"

std::string LegacyPathToUtf8(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    const int size = static_cast<int>(path.size());
    std::u16string wide(MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0), u'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                        static_cast<int>(wide.size()));
    return Utf16ToUtf8(wide);
}
