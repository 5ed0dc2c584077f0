// The conversions of the C library (iconv).
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "xplm/legacy_encoding.h"

namespace xphost::internal {

namespace {

// Continuation bytes are 10xxxxxx. For example, 0xA9 & 0xC0 = 0x80 gives true, and the lead byte
// 0xC3 & 0xC0 = 0xC0 gives false.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Converts in 256-byte chunks and appends each chunk's output. It throws if iconv knows no such
// encoding.
std::string FromUtf8(const std::string& utf8, const char* encoding) {
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("the C library cannot convert to ") + encoding);
    }
    std::string converted;
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    while (in_left > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t out_left = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
        converted.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means the chunk filled, so the loop goes on. Any other error leaves `in` at
        // the offending character.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the encoding cannot hold, or not UTF-8: one "?" for all its bytes.
            converted += '?';
            // Skips the lead byte and then every continuation byte after it, so a three-byte
            // character becomes a single "?" and conversion resumes at the next character.
            do {
                ++in;
                --in_left;
            } while (in_left > 0 && IsContinuationByte(*in));
        }
    }
    iconv_close(converter);
    return converted;
}

}  // namespace

std::string Utf8ToWindowsCodePage(const std::string& utf8) {
    return FromUtf8(utf8, "CP1252");
}

std::string Utf8ToMacRoman(const std::string& utf8) {
    return FromUtf8(utf8, "MACINTOSH");
}

}  // namespace xphost::internal
