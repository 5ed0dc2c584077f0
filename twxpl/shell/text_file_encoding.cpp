#include "shell/text_file_encoding.h"

#include <optional>

#include "support/utf16.h"

namespace {

constexpr char kLittleEndianMark[] = "\xFF\xFE";
constexpr char kBigEndianMark[] = "\xFE\xFF";

bool StartsWith(const std::string& bytes, const char* mark) {
    return bytes.compare(0, 2, mark) == 0;
}

// Without a byte-order mark, UTF-16 shows in its zero bytes: a settings file is mostly ASCII,
// each of whose characters has a zero high byte, while UTF-8 text holds no zero byte at all. The
// byte order is the one whose high bytes are zero for at least half of the characters, and more
// often than its low bytes are (a character such as U+4E00 has a zero low byte).
std::optional<TextEncoding> Utf16WithoutMark(const std::string& bytes) {
    std::size_t zeros_at_even = 0;  // big-endian high bytes
    std::size_t zeros_at_odd = 0;   // little-endian high bytes
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            ++(i % 2 == 0 ? zeros_at_even : zeros_at_odd);
        }
    }
    const std::size_t characters = bytes.size() / 2;
    if (characters == 0) {
        return std::nullopt;
    }
    if (zeros_at_odd > zeros_at_even && zeros_at_odd * 2 >= characters) {
        return TextEncoding::Utf16LittleEndian;
    }
    if (zeros_at_even > zeros_at_odd && zeros_at_even * 2 >= characters) {
        return TextEncoding::Utf16BigEndian;
    }
    return std::nullopt;
}

}  // namespace

DecodedText DecodeTextFile(const std::string& bytes) {
    DecodedText decoded;
    if (StartsWith(bytes, kLittleEndianMark)) {
        decoded.encoding = TextEncoding::Utf16LittleEndian;
        decoded.byte_order_mark = true;
    } else if (StartsWith(bytes, kBigEndianMark)) {
        decoded.encoding = TextEncoding::Utf16BigEndian;
        decoded.byte_order_mark = true;
    } else if (bytes.find('\0') == std::string::npos) {
        decoded.text = bytes;
        return decoded;
    } else {
        decoded.encoding = Utf16WithoutMark(bytes).value_or(TextEncoding::NotText);
        if (decoded.encoding == TextEncoding::NotText) {
            return decoded;
        }
    }
    const bool big_endian = decoded.encoding == TextEncoding::Utf16BigEndian;
    std::u16string units;
    std::size_t at = decoded.byte_order_mark ? 2 : 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        units += static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
    }
    // UTF-32 (whose mark starts as UTF-16's does) and other bytes read as NUL characters.
    if (units.find(u'\0') != std::u16string::npos) {
        return {TextEncoding::NotText, decoded.byte_order_mark, "", true};
    }
    decoded.text = Utf16ToUtf8(units);
    decoded.whole = at == bytes.size();
    return decoded;
}

std::string EncodeTextFile(const std::string& text, const DecodedText& file) {
    if (file.encoding != TextEncoding::Utf16LittleEndian &&
        file.encoding != TextEncoding::Utf16BigEndian) {
        return text;
    }
    const bool big_endian = file.encoding == TextEncoding::Utf16BigEndian;
    std::string bytes;
    if (file.byte_order_mark) {
        bytes = big_endian ? kBigEndianMark : kLittleEndianMark;
    }
    for (const char16_t unit : Utf8ToUtf16(text)) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}
