/*
 * Converts between UTF-16 and UTF-8 one code point at a time. Utf16ToUtf8 joins only a high
 * surrogate followed by a low one, and writes a lone surrogate as it would write any other unit.
 * Utf8ToUtf16 decodes with NextCodePoint, which accepts those encoded surrogates, so such text
 * comes back unit for unit. Malformed UTF-8 becomes U+FFFD, one byte at a time.
 */
#include "support/utf16.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t code_point) {
    // U+00E9 gives the two bytes 0xC3 and 0xA9.
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t code_point) {
    if (code_point < 0x10000) {
        out += static_cast<char16_t>(code_point);
    } else {
        // U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
        code_point -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code_point >> 10));
        out += static_cast<char16_t>(0xDC00 | (code_point & 0x3FF));
    }
}

// The code point of the sequence starting at `at`, which is moved past it; kReplacement (and one
// byte further) for a byte that starts no well-formed sequence. Surrogates are accepted alone.
char32_t NextCodePoint(const std::string& utf8, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // A sequence cut off by the end of the text gives one replacement, and its remaining bytes are
    // read again as leads.
    if (at + length > utf8.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        code_point = (code_point << 6) | (byte(at + i) & 0x3F);
    }
    // smallest rejects overlong forms such as E0 80 80 for zero; F4 90 80 80 decodes to 0x110000
    // and is rejected too.
    if (code_point < smallest || code_point > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code_point;
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& utf16) {
    std::string utf8;
    // Each unit yields at least one byte, so this is a lower bound.
    utf8.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            // D83D then DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(utf8, unit);
        }
    }
    return utf8;
}

std::u16string Utf8ToUtf16(const std::string& utf8) {
    std::u16string utf16;
    // Each byte yields at most one unit, so this is an upper bound.
    utf16.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        AppendUtf16(utf16, NextCodePoint(utf8, at));
    }
    return utf16;
}
