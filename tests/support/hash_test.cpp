/*
 * Checks md5wrapper's digests of texts and of files against reference digests, both directly and
 * through its hashwrapper base. Md5DigestTest runs each DigestCase of kReferenceDigests as its own
 * test. Md5FileTest writes files into a folder made in SetUp and removes them in TearDown, and
 * compares file digests with string digests of the same bytes. Failures surface as hlException
 * with a number and a message. These are checked for a missing file and for a self-test whose
 * expected digest a subclass replaces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/hash/hl_md5wrapper.h"
#include "temporary_folder.h"

namespace {

// A text and the lowercase hex digest expected for it. The text is a std::string, so embedded NUL
// bytes and the exact length are kept.
struct DigestCase {
    std::string text;
    const char* digest;
};

// RFC 1321, appendix A.5, plus the self-test text.
const std::vector<DigestCase> kReferenceDigests = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890"
     "12345678901234567890"
     "12345678901234567890"
     "12345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
};

// gtest finds this overload by argument-dependent lookup in the same namespace as DigestCase. It
// uses it to print a failing parameter as its quoted text rather than as raw bytes.
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class Md5DigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5DigestTest, StringGivesReferenceDigest) {
    md5wrapper md5;
    EXPECT_EQ(md5.getHashFromString(GetParam().text), GetParam().digest);
}

// Each entry of kReferenceDigests becomes one test under the Rfc1321 prefix.
INSTANTIATE_TEST_SUITE_P(Rfc1321, Md5DigestTest, ::testing::ValuesIn(kReferenceDigests));

TEST(Md5WrapperTest, SelfTestPasses) {
    md5wrapper md5;
    // test() reports a mismatch by throwing, as SelfTestFailureReportsBothDigests shows, so no
    // exception means the self-test digest matched.
    EXPECT_NO_THROW(md5.test());
}

TEST(Md5WrapperTest, DigestIsAlways32LowerCaseHexDigits) {
    md5wrapper md5;
    // Several of these digests hold bytes below 0x10, which need their leading zero.
    for (const char* text : {"", "a", "abc", "0", "x", "hello world", "TW"}) {
        const std::string digest = md5.getHashFromString(text);
        EXPECT_EQ(digest.size(), 32u) << text;
        // find_first_not_of gives npos only when every character is a lowercase hex digit. Upper
        // case or stray characters would show here, and a dropped leading zero would show in the
        // size check above.
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    }
}

TEST(Md5WrapperTest, ZeroByteInsideTextIsHashed) {
    md5wrapper md5;
    // The two-argument constructor keeps the NUL in the middle, so all 3 bytes are hashed. A
    // digest taken up to the first NUL would hash only "a".
    const std::string with_nul("a\0b", 3);
    EXPECT_EQ(md5.getHashFromString(with_nul), "70350f6027bce3713f6b76473084309b");
}

TEST(Md5WrapperTest, UsableThroughTheBaseInterface) {
    md5wrapper md5;
    hashwrapper& hasher = md5;
    // The call goes through the base reference, so the digest comes through the virtual interface
    // and must match md5wrapper's own.
    EXPECT_EQ(hasher.getHashFromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5WrapperTest, InstanceKeepsNothingBetweenDigests) {
    // Repeating a text after a different one must give the same digest, so nothing from one digest
    // may carry into the next.
    md5wrapper md5;
    const std::string first = md5.getHashFromString("message digest");
    EXPECT_EQ(md5.getHashFromString("message digest"), first);
    EXPECT_EQ(md5.getHashFromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5.getHashFromString("message digest"), first);
}

class Md5FileTest : public ::testing::Test {
  protected:
    // Each test gets its own folder. dir_ is kept as a string so paths can be built with "/".
    void SetUp() override { dir_ = MakeTemporaryFolder("hash_test").string(); }

    void TearDown() override {
        // The files go first, because std::filesystem::remove only removes a directory once it is
        // empty.
        for (const std::string& path : written_) {
            std::remove(path.c_str());
        }
        std::filesystem::remove(dir_);
    }

    // The file is opened in binary mode, so NUL and line-end bytes reach the disk unchanged. The
    // path is recorded even when fopen fails; std::remove on it then simply returns an error that
    // TearDown ignores.
    std::string WriteFile(const std::string& name, const std::string& contents) {
        const std::string path = dir_ + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file != nullptr) {
            // A short write fails the test, rather than letting a truncated file be hashed.
            EXPECT_EQ(std::fwrite(contents.data(), 1, contents.size(), file), contents.size());
            std::fclose(file);
        }
        written_.push_back(path);
        return path;
    }

    std::string dir_;
    std::vector<std::string> written_;
};

TEST_F(Md5FileTest, FileDigestEqualsStringDigestAcrossBufferBoundary) {
    md5wrapper md5;
    // The sizes sit on and around 64, the MD5 block length, and around 1024 and 2048, with 0 and
    // 5000 at the ends. A file read in pieces therefore ends just before, on, and just after a
    // boundary for some size.
    for (std::size_t size : {0u, 1u, 63u, 64u, 1023u, 1024u, 1025u, 2048u, 5000u}) {
        std::string contents(size, '\0');
        // 31 is odd and so shares no factor with 256, which means 256 consecutive i give every
        // byte value once. For example, i = 0 gives 7 and i = 1 gives 38.
        for (std::size_t i = 0; i < size; ++i) {
            contents[i] = static_cast<char>((i * 31 + 7) % 256);  // every byte value, NUL too
        }
        const std::string path = WriteFile("data_" + std::to_string(size), contents);
        // Tying the file digest to the string digest of the same bytes lets the already checked
        // string path vouch for file reading.
        EXPECT_EQ(md5.getHashFromFile(path), md5.getHashFromString(contents)) << size << " bytes";
    }
}

TEST_F(Md5FileTest, EmptyFileGivesEmptyTextDigest) {
    md5wrapper md5;
    EXPECT_EQ(md5.getHashFromFile(WriteFile("empty", "")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(Md5FileTest, MissingFileThrowsReadErrorNamingTheFile) {
    md5wrapper md5;
    // The folder exists, but no file of this name is ever written into it.
    const std::string path = dir_ + "/missing.txt";
    try {
        md5.getHashFromFile(path);
        FAIL() << "no exception for " << path;
    } catch (const hlException& e) {
        // The constant is checked both by name and by its value 1, so renumbering
        // HL_FILE_READ_ERROR fails too.
        EXPECT_EQ(e.error_number(), HL_FILE_READ_ERROR);
        EXPECT_EQ(e.error_number(), 1);
        EXPECT_EQ(e.error_message(), "Cannot read file \"" + path + "\".");
    }
}

TEST_F(Md5FileTest, DigestsStayCorrectAfterFileError) {
    md5wrapper md5;
    // A failed file digest must leave the instance fit for the next ones.
    EXPECT_THROW(md5.getHashFromFile(dir_ + "/missing.txt"), hlException);
    EXPECT_EQ(md5.getHashFromString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_THROW(md5.getHashFromFile(dir_ + "/missing.txt"), hlException);
    EXPECT_EQ(md5.getHashFromFile(WriteFile("abc", "abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NO_THROW(md5.test());
}

TEST_F(Md5FileTest, UnreadableOpenedFileGivesDigestOfNoBytes) {
    // A directory opens for reading on Linux but every read fails; the failure is not reported.
    std::FILE* directory = std::fopen(dir_.c_str(), "rb");
    // Where fopen cannot open a directory, the case cannot arise here and the test skips.
    if (directory == nullptr) {
        GTEST_SKIP() << "a directory does not open as a file on this system (Windows)";
    }
    std::fclose(directory);
    md5wrapper md5;
    EXPECT_EQ(md5.getHashFromFile(dir_), "d41d8cd98f00b204e9800998ecf8427e");
}

// A digest type whose known self-test digest is wrong, to see test() fail.
class WrongTestHashMd5 : public md5wrapper {
  protected:
    // The override keyword requires getTestHash to be a virtual member of md5wrapper, so test()
    // compares against this digest instead of its own.
    std::string getTestHash() override { return "00000000000000000000000000000000"; }
};

TEST(Md5WrapperTest, SelfTestFailureReportsBothDigests) {
    WrongTestHashMd5 md5;
    try {
        md5.test();
        FAIL() << "no exception";
    } catch (const hlException& e) {
        EXPECT_EQ(e.error_number(), HL_VERIFY_TEST_FAILED);
        EXPECT_EQ(e.error_number(), 2);
        // The computed digest is named first and the expected one second. The computed one equals
        // the digest of the quick-brown-fox sentence in kReferenceDigests.
        EXPECT_EQ(e.error_message(),
                  "hashlib test-error: \"9e107d9d372bb6826bd81d3542a419d6\" is not "
                  "\"00000000000000000000000000000000\" as supposed to be.");
    }
}

}  // namespace
