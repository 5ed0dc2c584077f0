// What browsers send when a page makes them request the server (measured with Chromium), and what
// the apps send: none of the marks.
#include "protocol/web_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(WebOrigin, RequestsABrowserMarksAsFromAnotherSiteNameThePage) {
    const struct {
        const char* what;
        BrowserMarks marks;
        std::optional<std::string> page;
    } cases[] = {
        {"an app: none of the marks", {"192.168.1.20:1234"}, std::nullopt},
        {"an app without Host (HTTP/1.0)", {}, std::nullopt},
        {"the page typed into the address bar",
         {"127.0.0.1:1234", nullptr, nullptr, "none"},
         std::nullopt},
        {"the page's own favicon",
         {"127.0.0.1:1234", nullptr, "http://127.0.0.1:1234/", "same-origin"},
         std::nullopt},
        {"an image of another origin (loopback: Sec-Fetch-Site and Referer)",
         {"127.0.0.1:1234", nullptr, "http://127.0.0.2:8000/", "cross-site"},
         "http://127.0.0.2:8000"},
        {"an image with referrerpolicy=no-referrer",
         {"127.0.0.1:1234", nullptr, nullptr, "cross-site"},
         ""},
        {"a page of this computer's other port is another origin",
         {"127.0.0.1:1234", nullptr, nullptr, "same-site"},
         ""},
        {"a CORS fetch",
         {"127.0.0.1:1234", "http://127.0.0.2:8000", nullptr, "cross-site"},
         "http://127.0.0.2:8000"},
        {"a LAN address over http: only the Referer",
         {"192.168.1.20:1234", nullptr, "http://evil.example/attack.html?x=1"},
         "http://evil.example"},
        {"a LAN address over http: only the Origin of a CORS fetch",
         {"192.168.1.20:1234", "https://evil.example"},
         "https://evil.example"},
        {"a sandboxed frame's opaque origin", {"192.168.1.20:1234", "null"}, "null"},
        {"the server's own origin in another letter case",
         {"Pilot-PC.local:1234", "http://pilot-pc.local:1234", "http://PILOT-PC.LOCAL:1234/x",
          "Same-Origin"},
         std::nullopt},
        {"the default port, written or left out",
         {"127.0.0.1:80", "http://127.0.0.1"},
         std::nullopt},
        {"the default port left out of Host", {"127.0.0.1", "http://127.0.0.1:80"}, std::nullopt},
        {"the same name on another port",
         {"127.0.0.1:1234", "http://127.0.0.1:8000"},
         "http://127.0.0.1:8000"},
        {"the same address over https",
         {"127.0.0.1:1234", nullptr, "https://127.0.0.1:1234/"},
         "https://127.0.0.1:1234"},
        {"an IPv6 server",
         {"[::1]:1234", "http://[::1]:1234", nullptr, "same-origin"},
         std::nullopt},
        {"an Origin without a Host to be the server's",
         {nullptr, "http://127.0.0.1:1234"},
         "http://127.0.0.1:1234"},
        {"a Referer that is not a URL", {"127.0.0.1:1234", nullptr, "somewhere"}, "somewhere"},
        {"an empty Sec-Fetch-Site", {"127.0.0.1:1234", nullptr, nullptr, ""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ForeignWebPage(c.marks), c.page) << c.what;
    }
}

}  // namespace
