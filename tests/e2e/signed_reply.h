// The plugin's signed replies as an app reads them: "METHOD;RECORD;ok;SIGNATURE", where the
// signature is the MD5 of everything before ";SIGNATURE" followed by the shared secret.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "raw_http.h"

namespace e2e {

// The secret the tests' settings file gives the plugin.
constexpr char kSignatureSecret[] = "cupOfCheer";

struct SignedReply {
    std::string method;
    std::string record;
};

// Success when the reply is a 200 whose body is signed for `method` with a valid signature;
// `out` then holds the record.
::testing::AssertionResult ReadSignedReply(const testhttp::Reply& reply, const std::string& method,
                                           SignedReply& out);

}  // namespace e2e
