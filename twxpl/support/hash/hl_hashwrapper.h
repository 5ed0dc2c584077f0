// One interface for turning a text or a file into a hexadecimal digest, with a self-test. A digest
// type derives from hashwrapper and implements the five context operations; the rest reaches the
// algorithm only through them. An instance holds one digest context, so one thread at a time may
// use it; give each thread (or each call) its own instance.
#pragma once

#include <string>

#include "hl_exception.h"

class hashwrapper {
  public:
    hashwrapper();

  protected:
    // Finishes the digest in progress, clears the context and returns the digest as text.
    virtual std::string hashIt() = 0;
    // The digest bytes as lower-case hexadecimal text.
    virtual std::string convToString(unsigned char* data) = 0;
    virtual void updateContext(unsigned char* data, unsigned int len) = 0;
    virtual void resetContext() = 0;
    // The known digest of the self-test text.
    virtual std::string getTestHash() = 0;

  public:
    virtual ~hashwrapper() = default;

    // Throws hlException HL_VERIFY_TEST_FAILED when the self-test text does not give the known
    // digest.
    virtual void test();

    // The digest of the text's bytes, zero bytes included. Texts longer than 4 GiB - 1 bytes are
    // not supported.
    virtual std::string getHashFromString(std::string text);

    // The digest of the file's bytes, read through one 1024-byte buffer. Throws hlException
    // HL_FILE_READ_ERROR when the file cannot be opened; a read error after that ends the input
    // silently, so the digest covers the bytes read before it.
    virtual std::string getHashFromFile(std::string filename);

  private:
    std::string test_text_;
};
