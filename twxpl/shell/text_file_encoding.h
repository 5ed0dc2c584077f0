// A text file's encoding, as Windows' Notepad saves one: UTF-8, with or without its byte-order
// mark, or "Unicode": UTF-16 with a byte-order mark, little- or big-endian. Any thread.
#pragma once

#include <string>

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;   // UTF-8; without a UTF-16 byte-order mark (a UTF-8 one stays)
    bool whole = true;  // false: a UTF-16 file with a byte left over at its end, not in `text`
};

// A file whose bytes start with a UTF-16 byte-order mark is UTF-16; any other is UTF-8 (or at
// least taken as bytes).
DecodedText DecodeTextFile(const std::string& bytes);

// The bytes of `text` in `encoding`, after the byte-order mark for UTF-16. The bytes of a whole
// file come back unchanged from what DecodeTextFile made of them.
std::string EncodeTextFile(const std::string& text, TextEncoding encoding);
