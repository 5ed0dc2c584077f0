/*
 * Adapts MD5 to hashwrapper. resetContext and updateContext forward to MD5Init and MD5Update on
 * the one context member. hashIt finishes that context with MD5Final and renders the 16 digest
 * bytes as 32 lower-case hexadecimal characters.
 */
#include "hl_md5wrapper.h"

#include <cstddef>

namespace {

constexpr std::size_t kDigestSize = 16;

}  // namespace

md5wrapper::md5wrapper() : md5_(std::make_unique<MD5>()) {}

std::string md5wrapper::hashIt() {
    unsigned char digest[kDigestSize] = {};
    md5_->MD5Final(digest, &ctx_);
    return convToString(digest);
}

std::string md5wrapper::convToString(unsigned char* data) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text(2 * kDigestSize, '0');
    for (std::size_t i = 0; i < kDigestSize; ++i) {
        // High nibble first: the byte 0x4f becomes "4f".
        text[2 * i] = kHexDigits[data[i] >> 4];
        text[2 * i + 1] = kHexDigits[data[i] & 0x0f];
    }
    return text;
}

void md5wrapper::updateContext(unsigned char* data, unsigned int len) {
    md5_->MD5Update(&ctx_, data, len);
}

void md5wrapper::resetContext() {
    md5_->MD5Init(&ctx_);
}

std::string md5wrapper::getTestHash() {
    return "9e107d9d372bb6826bd81d3542a419d6";
}
