// What the pilot reads when the server cannot start, from what the HTTP library reported. The
// system's error codes differ between systems: the failing starts of server_test give them real
// ones.
#include "protocol/start_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FailureCase {
    const char* what;
    std::vector<std::string> messages;
    std::string reason;
    std::string spoken;
};

TEST(StartFailure, NamesTheCauseOrPassesOnTheLibrarysOwnWords) {
    const FailureCase cases[] = {
        {"an entry the library cannot read",
         {"1234s: invalid port spec (entry 1). Expecting list of: [IP_ADDRESS:]PORT[s|r]"},
         "server_port 1234s is not a port: write a number from 1 to 65535 in twxpl.ini, such as "
         "server_port=1234, then choose Start server again",
         "server_port is not a port"},
        {"an error without words for it",
         {"cannot set socket option SO_REUSEADDR (entry 1)",
          "cannot bind to 127.0.0.1:1234: 0 (Success)"},
         "cannot bind to 127.0.0.1:1234: 0 (Success)",
         "see Log.txt"},
        {"a message of another kind", {"Out of memory"}, "Out of memory", "see Log.txt"},
        {"no message at all", {}, "Failed to setup server ports", "see Log.txt"},
    };
    for (const FailureCase& c : cases) {
        const StartFailure failure =
            ExplainStartFailure(c.messages, "Failed to setup server ports");
        EXPECT_EQ(failure.reason, c.reason) << c.what;
        EXPECT_EQ(failure.spoken, c.spoken) << c.what;
    }
}

}  // namespace
