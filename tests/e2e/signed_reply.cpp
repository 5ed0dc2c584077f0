/*
 * Checks a plugin reply as an app would: status 200, a body that starts with the method and ";",
 * holds ";ok" just before a 33-character tail of ";" and the signature, and whose signature equals
 * the MD5 hex of everything before that tail with kSignatureSecret appended. Only then is the
 * record between the head and ";ok" written to `out`.
 */
#include "signed_reply.h"

#include "support/hash/hl_md5wrapper.h"

namespace e2e {

namespace {

// ";" and 32 hexadecimal digits.
constexpr std::size_t kSignatureTail = 33;

}  // namespace

::testing::AssertionResult ReadSignedReply(const testhttp::Reply& reply, const std::string& method,
                                           SignedReply& out) {
    if (reply.status != 200) {
        return ::testing::AssertionFailure() << "not a 200 reply: " << reply.raw;
    }
    const std::string& body = reply.body;
    const std::string head = method + ";";
    const std::string tail = ";ok";
    // The length test comes first so the index body.size() - kSignatureTail and the compare below
    // stay inside the body; for "TESTCONN" the body needs at least 9 + 3 + 33 = 45 bytes.
    if (body.size() < head.size() + tail.size() + kSignatureTail || body.rfind(head, 0) != 0 ||
        body[body.size() - kSignatureTail] != ';') {
        return ::testing::AssertionFailure() << "not a signed " << method << " body: " << body;
    }
    const std::string signed_part = body.substr(0, body.size() - kSignatureTail);
    if (signed_part.compare(signed_part.size() - tail.size(), tail.size(), tail) != 0) {
        return ::testing::AssertionFailure() << "no ;ok before the signature: " << body;
    }
    md5wrapper md5;
    const std::string expected = md5.getHashFromString(signed_part + kSignatureSecret);
    const std::string signature = body.substr(body.size() - kSignatureTail + 1);
    if (signature != expected) {
        return ::testing::AssertionFailure()
               << "signature " << signature << ", expected " << expected << ": " << body;
    }
    out.method = method;
    // For "TESTCONN;abc;ok;" and 32 hex digits, signed_part is "TESTCONN;abc;ok" and the record is
    // "abc"; on any failure above `out` is left untouched.
    out.record = signed_part.substr(head.size(), signed_part.size() - head.size() - tail.size());
    return ::testing::AssertionSuccess();
}

}  // namespace e2e
