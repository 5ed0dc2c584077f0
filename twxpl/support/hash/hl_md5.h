// MD5 message digest as RFC 1321 defines it. Stateless: all state lives in the caller's
// HL_MD5_CTX, so any thread may use an MD5 object on a context no other thread is using.
#pragma once

#include <cstdint>

struct HL_MD5_CTX {
    uint32_t state[4];         // chaining state A, B, C, D
    uint32_t count[2];         // message length in bits modulo 2^64, low word first
    unsigned char buffer[64];  // the part of a block not yet transformed
};

class MD5 {
  public:
    // Starts a new digest.
    void MD5Init(HL_MD5_CTX* context);

    // Adds input_len bytes of input to the digest.
    void MD5Update(HL_MD5_CTX* context, const unsigned char* input, uint32_t input_len);

    // Pads the message, writes the 16-byte digest and clears the whole context to zero.
    void MD5Final(unsigned char digest[16], HL_MD5_CTX* context);

  private:
    void MD5Transform(uint32_t state[4], const unsigned char block[64]);

    // Words to bytes and back, little-endian; len counts bytes and is a multiple of 4.
    void Encode(unsigned char* output, const uint32_t* input, uint32_t len);
    void Decode(uint32_t* output, const unsigned char* input, uint32_t len);

    void MD5_memcpy(unsigned char* output, const unsigned char* input, uint32_t len);
    void MD5_memset(unsigned char* output, int value, uint32_t len);
};
