/*
 * Joins method, record, "ok" and the secret as "METHOD;RECORD;okSECRET" and returns the MD5 hash
 * of that text.
 */
#include "protocol/signature.h"

#include "support/hash/hl_md5wrapper.h"
#include "support/text.h"

std::string get_validated_hash(const std::string& method, const std::string& record,
                               const std::string& secret) {
    md5wrapper md5;
    // With method "GET", record "R" and secret "s" the hashed text is "GET;R;oks": no separator
    // comes between "ok" and the secret.
    return md5.getHashFromString(
        ssprintf("%s;%s;ok%s", method.c_str(), record.c_str(), secret.c_str()));
}
