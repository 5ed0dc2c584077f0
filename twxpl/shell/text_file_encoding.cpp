#include "shell/text_file_encoding.h"

#include "support/utf16.h"

namespace {

constexpr char kLittleEndianMark[] = "\xFF\xFE";
constexpr char kBigEndianMark[] = "\xFE\xFF";

bool StartsWith(const std::string& bytes, const char* mark) {
    return bytes.compare(0, 2, mark) == 0;
}

}  // namespace

DecodedText DecodeTextFile(const std::string& bytes) {
    DecodedText decoded;
    if (StartsWith(bytes, kLittleEndianMark)) {
        decoded.encoding = TextEncoding::Utf16LittleEndian;
    } else if (StartsWith(bytes, kBigEndianMark)) {
        decoded.encoding = TextEncoding::Utf16BigEndian;
    } else {
        decoded.text = bytes;
        return decoded;
    }
    const bool big_endian = decoded.encoding == TextEncoding::Utf16BigEndian;
    std::u16string units;
    std::size_t at = 2;
    for (; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        units += static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
    }
    decoded.text = Utf16ToUtf8(units);
    decoded.whole = at == bytes.size();
    return decoded;
}

std::string EncodeTextFile(const std::string& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        return text;
    }
    const bool big_endian = encoding == TextEncoding::Utf16BigEndian;
    std::string bytes = big_endian ? kBigEndianMark : kLittleEndianMark;
    for (const char16_t unit : Utf8ToUtf16(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}
