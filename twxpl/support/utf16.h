// UTF-8 and UTF-16, each into the other, losing nothing UTF-16 can hold. Any thread.
#pragma once

#include <string>

// An unpaired surrogate (which Windows allows in file names and Notepad in a file) is written as
// UTF-8 writes any other code point of its size, so that Utf8ToUtf16 gives back every unit.
std::string Utf16ToUtf8(const std::u16string& utf16);

// A byte that does not belong to a well-formed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& utf8);
