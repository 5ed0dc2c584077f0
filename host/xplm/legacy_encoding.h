// The encodings of X-Plane's legacy paths, from UTF-8, one file per system: the conversions are
// the system's own. A character the encoding cannot hold, or a byte that is not UTF-8, comes out
// as "?" (Windows may put a look-alike letter instead, as its own conversion does). Any thread.
#pragma once

#include <string>

namespace xphost::internal {

// Windows' application code page; elsewhere Windows-1252, a Western Windows' code page.
std::string Utf8ToWindowsCodePage(const std::string& utf8);

std::string Utf8ToMacRoman(const std::string& utf8);

}  // namespace xphost::internal
