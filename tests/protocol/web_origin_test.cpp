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

// What reaches a network address over plain http, where a page can drop every mark but these.
TEST(WebOrigin, BrowsersAreToldByWhatAPageCannotTakeAwayAndTheirOwnPageByItsMarks) {
    constexpr const char* kChromium =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/156.0.0.0 Safari/537.36";
    constexpr const char* kSafari =
        "Mozilla/5.0 (iPad; CPU OS 18_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/18.5 Mobile/15E148 Safari/604.1";
    constexpr const char* kHost = "192.168.1.20:1234";
    const struct {
        const char* what;
        BrowserMarks marks;
        BrowserTraits traits;
        bool browser;
        bool own_page;
    } cases[] = {
        {"the app on an iPad",
         {kHost},
         {"Tarnwing/3 CFNetwork/1496.0.7 Darwin/23.5.0", "*/*"},
         false,
         false},
        {"an app without User-Agent, HTTP/1.0", {}, {}, false, false},
        {"curl", {kHost}, {"curl/7.88.1", "*/*"}, false, false},
        {"a Python client", {kHost}, {"python-requests/2.28.1", "*/*"}, false, false},
        {"an image without a Referer",
         {kHost},
         {kChromium, "image/avif,image/webp,image/apng,image/svg+xml,image/*,*/*;q=0.8"},
         true,
         false},
        {"a script or a no-cors fetch: only the User-Agent",
         {kHost},
         {kSafari, "*/*"},
         true,
         false},
        {"a navigation: its Accept and Upgrade-Insecure-Requests, even under another "
         "User-Agent",
         {kHost},
         {"Other", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8", "1"},
         true,
         false},
        {"lower case Mozilla", {kHost}, {"mozilla/5.0"}, true, false},
        {"typed into the address bar at 127.0.0.1",
         {"127.0.0.1:1234", nullptr, nullptr, "none"},
         {kChromium, "text/html", "1", "navigate", "document"},
         true,
         false},
        {"a Sec-Fetch header alone",
         {kHost},
         {nullptr, nullptr, nullptr, nullptr, "image"},
         true,
         false},
        {"the server's own page, by Sec-Fetch-Site",
         {"127.0.0.1:1234", nullptr, nullptr, "same-origin"},
         {kChromium, "*/*", nullptr, "cors", "empty"},
         true,
         true},
        {"the server's own page, by its Origin",
         {kHost, "http://192.168.1.20:1234"},
         {kSafari, "*/*"},
         true,
         true},
        {"the server's own page, by its Referer",
         {kHost, nullptr, "http://192.168.1.20:1234/"},
         {kSafari, "image/*"},
         true,
         true},
        {"the Referer of another port",
         {kHost, nullptr, "http://192.168.1.20:8000/"},
         {kSafari},
         true,
         false},
        {"an Origin without a Host", {nullptr, "http://192.168.1.20:1234"}, {kSafari}, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromWebBrowser(c.marks, c.traits), c.browser) << c.what;
        EXPECT_EQ(FromServersOwnPage(c.marks), c.own_page) << c.what;
    }
}

}  // namespace
