/*
 * Implements MD5 over a caller-owned context. MD5Init sets the chaining state and zeroes the bit
 * count. MD5Update buffers bytes until a 64-byte block is complete and runs MD5Transform on each
 * full block. MD5Final pads the message, appends the length from before padding and writes the
 * state out as the digest. Encode and Decode convert between little-endian bytes and 32-bit words
 * on both sides of the transform.
 */
#include "hl_md5.h"

#include <cstring>

namespace {

// Per-round shift amounts.
constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// The padding: one 1 bit, then 0 bits.
constexpr unsigned char kPadding[64] = {0x80};

// Per bit: where x is 1 take y, otherwise z.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
    return (x & y) | (~x & z);
}
// Per bit: where z is 1 take x, otherwise y.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
    return (x & z) | (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

// Every s passed in lies between 4 and 23, so neither shift is by 0 or 32.
inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// One step: add the round function of the other three words, the message word and the constant to
// a, rotate, then add b; callers rotate the roles of a, b, c and d so each word is updated every
// fourth step.
inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = RotateLeft(a + F(b, c, d) + x + ac, s) + b;
}
inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = RotateLeft(a + G(b, c, d) + x + ac, s) + b;
}
inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = RotateLeft(a + H(b, c, d) + x + ac, s) + b;
}
inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a = RotateLeft(a + I(b, c, d) + x + ac, s) + b;
}

}  // namespace

void MD5::MD5Init(HL_MD5_CTX* context) {
    // A zero bit count means the buffer is empty: MD5Update derives its buffered byte count from
    // count[0].
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5::MD5Update(HL_MD5_CTX* context, const unsigned char* input, uint32_t input_len) {
    // Bytes already waiting in the buffer: bits / 8 modulo 64. After 70 bytes count[0] is 560, 560
    // >> 3 = 70, and 70 & 0x3F = 6.
    uint32_t index = (context->count[0] >> 3) & 0x3F;

    // The bit count is two words; carry into the high word when the low one wraps.
    const uint32_t added_bits = input_len << 3;
    context->count[0] += added_bits;
    // Unsigned addition wrapped exactly when the sum is smaller than what was added, so carry one
    // into the high word.
    if (context->count[0] < added_bits) {
        context->count[1]++;
    }
    // input_len << 3 lost the top three bits of input_len; they belong in the high word.
    context->count[1] += input_len >> 29;

    // Bytes still needed to fill the buffer to one 64-byte block.
    const uint32_t part_len = 64 - index;
    uint32_t i = 0;
    // When the input completes the buffer, transform it, then transform whole blocks straight from
    // input, and buffer the rest from 0. Index 6 with 200 bytes: 58 fill the buffer, blocks at 58
    // and 122, and the last 14 are buffered (6 + 200 = 3 × 64 + 14).
    if (input_len >= part_len) {
        MD5_memcpy(&context->buffer[index], input, part_len);
        MD5Transform(context->state, context->buffer);
        for (i = part_len; input_len - i >= 64; i += 64) {
            MD5Transform(context->state, &input[i]);
        }
        index = 0;
    }
    // Without a full block, i stays 0 and all of the input is appended at index.
    MD5_memcpy(&context->buffer[index], &input[i], input_len - i);
}

void MD5::MD5Final(unsigned char digest[16], HL_MD5_CTX* context) {
    unsigned char bits[8];
    // The length is encoded before padding because the two MD5Update calls below add to count.
    Encode(bits, context->count, 8);

    // Pad to 56 mod 64 bytes, then append the length from before padding.
    const uint32_t index = (context->count[0] >> 3) & 0x3f;
    // Padding brings the byte count to 56 modulo 64, leaving room for the 8 length bytes. Index 10
    // takes 46 bytes; index 60 takes 60, reaching 120 = 64 + 56; index 56 takes a full 64.
    const uint32_t pad_len = (index < 56) ? (56 - index) : (120 - index);
    MD5Update(context, kPadding, pad_len);
    // These 8 bytes complete the last block exactly, so it is transformed and the buffer ends
    // empty.
    MD5Update(context, bits, 8);

    Encode(digest, context->state, 16);
    // The zeroed state is not MD5Init's state, so the context must go through MD5Init before its
    // next use.
    MD5_memset(reinterpret_cast<unsigned char*>(context), 0, sizeof(*context));
}

void MD5::MD5Transform(uint32_t state[4], const unsigned char block[64]) {
    // The block works on copies; the results are added to the state at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t x[16];
    Decode(x, block, 64);

    // Round 1
    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    // Each round reads all 16 words once: round 1 in order, round 2 as (1 + 5k) mod 16, round 3 as
    // (5 + 3k) mod 16, round 4 as 7k mod 16, for step k from 0.
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Adding the block's result into the previous state makes the state depend on every block so
    // far.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;

    // The decoded block is message data; leave none of it on the stack.
    MD5_memset(reinterpret_cast<unsigned char*>(x), 0, sizeof(x));
}

// Little-endian: the word 0x11223344 becomes the bytes 44 33 22 11.
void MD5::Encode(unsigned char* output, const uint32_t* input, uint32_t len) {
    for (uint32_t i = 0, j = 0; j < len; i++, j += 4) {
        output[j] = static_cast<unsigned char>(input[i] & 0xff);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xff);
    }
}

// The reverse of Encode: the bytes 44 33 22 11 become 0x11223344.
void MD5::Decode(uint32_t* output, const unsigned char* input, uint32_t len) {
    for (uint32_t i = 0, j = 0; j < len; i++, j += 4) {
        output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                    (static_cast<uint32_t>(input[j + 2]) << 16) |
                    (static_cast<uint32_t>(input[j + 3]) << 24);
    }
}

void MD5::MD5_memcpy(unsigned char* output, const unsigned char* input, uint32_t len) {
    // A zero length, as when MD5Update's input ends on a block boundary, passes nothing to memcpy.
    if (len != 0) {
        std::memcpy(output, input, len);
    }
}

void MD5::MD5_memset(unsigned char* output, int value, uint32_t len) {
    std::memset(output, value, len);
}
