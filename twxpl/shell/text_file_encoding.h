// A text file's encoding, as Windows' Notepad and other editors save one: UTF-8, with or without
// its byte-order mark, or UTF-16 ("Unicode" in Notepad), little- or big-endian, with or without a
// byte-order mark. Any thread.
#pragma once

#include <string>

enum class TextEncoding {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    NotText,  // zero bytes, yet not UTF-16 text: UTF-32, say, or no text at all
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byte_order_mark = false;  // UTF-16: the file starts with one (UTF-8's stays in `text`)
    std::string text;              // UTF-8; without a UTF-16 byte-order mark; empty for NotText
    bool whole = true;  // false: a UTF-16 file with a byte left over at its end, not in `text`
};

// A file whose bytes start with a UTF-16 byte-order mark is UTF-16. Without one, a file holding
// zero bytes is UTF-16 when they show its characters' high bytes (see the reasoning beside the
// code), else NotText; UTF-16 holding the character NUL is NotText too. Any other file is UTF-8
// (or at least taken as bytes).
DecodedText DecodeTextFile(const std::string& bytes);

// The bytes of `text` in the encoding of `file`, after a byte-order mark where `file` has one.
// The bytes of a whole file come back unchanged from what DecodeTextFile made of them. Not for
// NotText.
std::string EncodeTextFile(const std::string& text, const DecodedText& file);
