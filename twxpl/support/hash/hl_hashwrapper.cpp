/*
 * Drives a digest through the derived type's context operations. Each digest call resets the
 * context, feeds bytes through updateContext and finishes with hashIt, so it starts fresh whatever
 * an earlier call left behind. test hashes a fixed sentence and compares the text with
 * getTestHash, throwing on any difference.
 */
#include "hl_hashwrapper.h"

#include <cstddef>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kFileBufferSize = 1024;

}  // namespace

hashwrapper::hashwrapper() : test_text_("The quick brown fox jumps over the lazy dog") {}

void hashwrapper::test() {
    const std::string computed = getHashFromString(test_text_);
    const std::string expected = getTestHash();
    if (computed != expected) {
        throw hlException(HL_VERIFY_TEST_FAILED, "hashlib test-error: \"" + computed +
                                                     "\" is not \"" + expected +
                                                     "\" as supposed to be.");
    }
}

std::string hashwrapper::getHashFromString(std::string text) {
    resetContext();
    // Taking the text by value gives a writable copy whose bytes updateContext can be handed
    // directly.
    updateContext(reinterpret_cast<unsigned char*>(text.data()),
                  static_cast<unsigned int>(text.size()));
    return hashIt();
}

std::string hashwrapper::getHashFromFile(std::string filename) {
    resetContext();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(filename.c_str(), "rb"));
    if (!file) {
        throw hlException(HL_FILE_READ_ERROR, "Cannot read file \"" + filename + "\".");
    }
    unsigned char buffer[kFileBufferSize];
    std::size_t len;
    while ((len = std::fread(buffer, 1, kFileBufferSize, file.get())) != 0) {
        updateContext(buffer, static_cast<unsigned int>(len));
    }
    // Closes the file before the digest is finished; on a throw the unique_ptr's FileCloser closes
    // it instead.
    file.reset();
    return hashIt();
}
