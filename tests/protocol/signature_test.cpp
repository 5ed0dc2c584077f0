/*
 * Checks get_validated_hash, whose signature the tests recompute as MD5 of the method, the record
 * and "ok" joined by ';', with the secret appended. The expected digests are fixed strings, so any
 * change to the joining or the separators changes them. A reader verifies a reply body from its
 * own text and the secret alone.
 */
#include "protocol/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "support/hash/hl_md5wrapper.h"

namespace {

const std::string kAppsSecret = "cupOfCheer";

// Digests worked out independently of our MD5 code.
TEST(Signature, SignsMethodRecordOkAndTheSecret) {
    EXPECT_EQ(get_validated_hash("", "", kAppsSecret),
              "ae874f863ab46f81e1113e05a920335f");  // ";;okcupOfCheer"
    EXPECT_EQ(get_validated_hash("TESTCONN", "0.000000;0.000000;0.000000;0;0;0;0;0;0;0;0;0;0;0",
                                 kAppsSecret),
              "dc5a2a2609c841bc728f8e951df1dc36");
    EXPECT_EQ(get_validated_hash("", "", "secret2"),
              "18cf812cbce222bd6bcc0e383e291f49");  // ";;oksecret2"
}

TEST(Signature, AnyBodyIsVerifiableFromItsOwnText) {
    // The records hold ';', a line break and 5000 semicolons: the check cuts only at the
    // fixed-length tail, so separators inside the record never matter.
    const std::string records[] = {"", "n/a", "a;b;c", "line 1\nline 2", std::string(5000, ';')};
    for (const std::string& record : records) {
        const std::string method = "UPDHSI";
        const std::string body =
            method + ";" + record + ";ok;" + get_validated_hash(method, record, kAppsSecret);
        md5wrapper md5;
        // Dropping the last 33 bytes removes the 32 hex digits and the ';' before them. With
        // record "", the body is 43 bytes and 43 - 33 = 10 leaves "UPDHSI;;ok".
        EXPECT_EQ(md5.getHashFromString(body.substr(0, body.size() - 33) + kAppsSecret),
                  body.substr(body.size() - 32));
    }
}

TEST(Signature, ASingleByteChangesTheSignature) {
    EXPECT_NE(get_validated_hash("TESTCONN", "1;2", kAppsSecret),
              get_validated_hash("TESTCONN", "1;3", kAppsSecret));
    // "A" + ";" + "B;C" and "A;B" + ";" + "C" are both "A;B;C", so the two calls sign the same
    // bytes.
    EXPECT_EQ(get_validated_hash("A", "B;C", kAppsSecret),
              get_validated_hash("A;B", "C", kAppsSecret))
        << "method and record are joined by ';' before signing";
}

}  // namespace
