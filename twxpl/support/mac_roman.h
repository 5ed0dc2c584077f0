// MacRoman, the encoding of X-Plane's legacy (HFS) paths on macOS. Any thread.
#pragma once

#include <string>

// Apple's mapping: every byte is a character, so nothing is lost.
std::string MacRomanToUtf8(const std::string& mac_roman);
