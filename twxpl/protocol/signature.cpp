#include "protocol/signature.h"

#include "shell/settings.h"
#include "support/hash/hl_md5wrapper.h"
#include "support/text.h"

std::string get_validated_hash(const std::string& method, const std::string& record) {
    md5wrapper md5;
    return md5.getHashFromString(
        ssprintf("%s;%s;ok%s", method.c_str(), record.c_str(), signature_secret.c_str()));
}
