// The conversions of Windows itself, as X-Plane makes them there.
#include <windows.h>

#include "xplm/legacy_encoding.h"

namespace xphost::internal {

namespace {

// MacRoman's number among Windows' code pages.
constexpr UINT kMacRomanCodePage = 10000;

// Goes from UTF-8 to UTF-16 and then to the code page. Each API is called twice: first with no
// output, to get the size, then to fill a buffer of that size.
std::string FromUtf8(const std::string& utf8, UINT code_page) {
    // A zero length is an error for these Windows conversions, so empty input returns early.
    if (utf8.empty()) {
        return "";
    }
    const int utf8_size = static_cast<int>(utf8.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8_size, wide.data(),
                        static_cast<int>(wide.size()));
    const int wide_size = static_cast<int>(wide.size());
    // No flags and a null default character leave the replacement of unmappable characters to
    // Windows.
    std::string converted(
        WideCharToMultiByte(code_page, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr),
        '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), wide_size, converted.data(),
                        static_cast<int>(converted.size()), nullptr, nullptr);
    return converted;
}

}  // namespace

std::string Utf8ToWindowsCodePage(const std::string& utf8) {
    // CP_ACP is the machine's own ANSI code page, so the result depends on system settings.
    return FromUtf8(utf8, CP_ACP);
}

std::string Utf8ToMacRoman(const std::string& utf8) {
    return FromUtf8(utf8, kMacRomanCodePage);
}

}  // namespace xphost::internal
