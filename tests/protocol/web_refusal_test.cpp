// Through the running server: what a web page of another site, or one reached by a rebound name,
// makes a browser send is refused before anything runs, and said once per page or name; the
// apps' requests are answered as ever.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin_in_host.h"
#include "protocol/server.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kSquawk[] = "sim/cockpit/radios/transponder_code";

class WebRefusal : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(plugin.Start(), 0); }

    // The request line, the headers given, and a blank line.
    testhttp::Reply Send(const std::string& request_line, const std::string& headers) {
        return plugin.Exchange(request_line + " HTTP/1.1\r\n" + headers + "\r\n");
    }

    std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(plugin.port()) + "\r\n"; }

    // The refusal lines the log has, once the workers' lines have reached it.
    std::vector<std::string> Refusals() {
        xphost::RunFrame();
        std::vector<std::string> refusals;
        for (const std::string& line : xphost::LogTexts()) {
            if (line.rfind("TW: refused", 0) == 0) {
                refusals.push_back(line);
            }
        }
        return refusals;
    }

    PluginInHost plugin;
};

TEST_F(WebRefusal, WhatAPageOfAnotherSiteMakesABrowserSendIsRefusedAndWritesNothing) {
    const int squawk = xphost::GetInt(kSquawk);
    const std::string page = "http://127.0.0.2:8000";
    const struct {
        const char* what;
        std::string request_line;
        std::string headers;
        bool body;
    } cases[] = {
        {"an image", "GET /?SET_SQUAWK(1111)",
         "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\nReferer: " + page + "/\r\n",
         true},
        {"a frame or a navigation", "GET /?SET_SQUAWK(2222)",
         "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: navigate\r\nReferer: " + page + "/\r\n",
         true},
        {"a CORS fetch", "GET /?UPDCOCKPIT()",
         "Origin: " + page + "\r\nSec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: cors\r\n", true},
        {"a POST from a form over plain http to a LAN address", "POST /?SET_SQUAWK(3333)",
         "Origin: " + page + "\r\nContent-Length: 0\r\n", true},
        {"the test page in a frame", "GET /", "Sec-Fetch-Site: cross-site\r\n", true},
        {"HEAD", "HEAD /?SET_SQUAWK(4444)", "Referer: " + page + "/x\r\n", false},
        {"a Private Network Access preflight", "OPTIONS /?SET_SQUAWK(5555)",
         "Origin: " + page +
             "\r\nAccess-Control-Request-Method: GET\r\nAccess-Control-Request-Private-Network: "
             "true\r\nSec-Fetch-Mode: cors\r\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testhttp::Reply reply = Send(c.request_line, Host() + c.headers);
        const std::string body = "refused: a request from a web page of another site";
        EXPECT_EQ(reply.status_line, "HTTP/1.1 403 Forbidden");
        EXPECT_EQ(reply.headers, "Content-Type: text/plain\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\nConnection: close\r\n")
            << "no Access-Control-Allow-* or any other header";
        EXPECT_EQ(reply.body, c.body ? body : "");
    }
    for (int frame = 0; frame < 5; ++frame) {
        xphost::RunFrame();
    }
    EXPECT_TRUE(xphost::Journal().empty()) << "a refused request wrote to the cockpit";
    EXPECT_EQ(xphost::GetInt(kSquawk), squawk);
    EXPECT_FALSE(LastAppRequest()) << "a web page is not an app";
    EXPECT_THAT(xphost::LogTexts(), Not(Contains(HasSubstr("first request"))));
}

TEST_F(WebRefusal, EachPageAndNameIsSaidOnceAStart) {
    for (int round = 0; round < 3; ++round) {
        Send("GET /?SET_SQUAWK(1111)", Host() + "Referer: http://127.0.0.2:8000/a\r\n");
        Send("GET /?SET_SQUAWK(1111)", Host() + "Origin: http://127.0.0.3:8000\r\n");
        Send("GET /?SET_SQUAWK(1111)", Host() + "Sec-Fetch-Site: cross-site\r\n");
        Send("GET /?UPDCOCKPIT()",
             "Host: rebound.example:" + std::to_string(plugin.port()) + "\r\n");
        Send("GET /?UPDCOCKPIT()", "Host: evil\xC3\xA9name.example\r\n");
    }
    EXPECT_THAT(
        Refusals(),
        ::testing::UnorderedElementsAre(
            "TW: refused a request from the web page http://127.0.0.2:8000 (apps are not "
            "affected)\n",
            "TW: refused a request from the web page http://127.0.0.3:8000 (apps are not "
            "affected)\n",
            "TW: refused a request from a web page of another site (apps are not affected)\n",
            "TW: refused a request for the name rebound.example (a web page may have pointed it "
            "here); if you connect by this name, add it to allowed_hosts in twxpl.ini\n",
            "TW: refused a request for the name evil??name.example (a web page may have pointed it "
            "here); if you connect by this name, add it to allowed_hosts in twxpl.ini\n"));

    plugin.Choose("Stop server");
    ASSERT_NE(plugin.Start(), 0);
    xphost::ClearLog();
    Send("GET /?SET_SQUAWK(1111)", Host() + "Origin: http://127.0.0.3:8000\r\n");
    EXPECT_THAT(Refusals(), ::testing::ElementsAre("TW: refused a request from the web page "
                                                   "http://127.0.0.3:8000 (apps are not "
                                                   "affected)\n"))
        << "said again after a new start";
}

TEST_F(WebRefusal, ARequestByANameAnswersOnlyWhenThePilotListsIt) {
    const std::string request =
        "GET /?SET_SQUAWK(6543) HTTP/1.1\r\nHost: Sim.Example:" + std::to_string(plugin.port()) +
        "\r\n\r\n";
    const testhttp::Reply refused = plugin.Exchange(request);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, "refused: this server does not answer to this name (allowed_hosts)");
    EXPECT_TRUE(xphost::Journal().empty());

    plugin.Choose("Stop server");
    plugin.WriteSettings("server_port=0\nallowed_hosts=other.example, sim.example\n");
    ASSERT_NE(plugin.Start(), 0);
    const testhttp::Reply answered = plugin.Exchange(request);
    EXPECT_TRUE(IsSignedReplyTo(answered, "SET_SQUAWK(6543)")) << answered.raw;
    EXPECT_EQ(xphost::GetInt(kSquawk), 6543);
}

// To a network address over plain http a page's requests carry no mark of the page, and an https
// page sends no Referer: the browser is told by what the page cannot take away, and a setter runs
// only when the browser shows it comes from the server's own page.
TEST_F(WebRefusal, ASetterFromAWebBrowserRunsOnlyFromTheServersOwnPage) {
    constexpr const char* kBrowser =
        "User-Agent: Mozilla/5.0 (iPad; CPU OS 18_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
        "like Gecko) Version/18.5 Mobile/15E148 Safari/604.1\r\n";
    const std::string lan_host = "Host: 192.168.1.20:" + std::to_string(plugin.port()) + "\r\n";
    const std::string refused =
        "refused: setters are not taken from a web browser (the apps are "
        "not affected)";
    const struct {
        const char* what;
        std::string request_line;
        std::string headers;
        int squawk;  // after the request; 0: refused, nothing written
    } cases[] = {
        {"an image without a Referer", "GET /?SET_SQUAWK(1111)",
         lan_host + kBrowser + "Accept: image/webp,*/*\r\n", 0},
        {"a navigation or link click without a Referer", "GET /?SET_SQUAWK(1112)",
         lan_host + kBrowser +
             "Accept: text/html,application/xhtml+xml\r\nUpgrade-Insecure-Requests: 1\r\n",
         0},
        {"a script, a style sheet or a no-cors fetch", "GET /?SET_AP_ALT(9000)",
         lan_host + kBrowser + "Accept: */*\r\n", 0},
        {"a form's POST", "POST /?SET_SQUAWK(1113)",
         lan_host + kBrowser + "Content-Type: application/x-www-form-urlencoded\r\n", 0},
        {"typed into the address bar, or opened from a mail", "GET /?SET_SQUAWK(1114)",
         Host() + kBrowser + "Sec-Fetch-Site: none\r\nSec-Fetch-Mode: navigate\r\n", 0},
        {"HEAD", "HEAD /?SET_SQUAWK(1115)", lan_host + kBrowser, 0},
        {"the server's own page, by Sec-Fetch-Site", "GET /?SET_SQUAWK(2221)",
         Host() + kBrowser + "Sec-Fetch-Site: same-origin\r\nSec-Fetch-Mode: cors\r\n", 2221},
        {"the server's own page, by its Referer", "GET /?SET_SQUAWK(2222)",
         lan_host + kBrowser + "Referer: http://192.168.1.20:" + std::to_string(plugin.port()) +
             "/\r\n",
         2222},
        {"an app", "GET /?SET_SQUAWK(2223)",
         lan_host + "User-Agent: Tarnwing/3 CFNetwork/1496.0.7 Darwin/23.5.0\r\nAccept: */*\r\n",
         2223},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xphost::ClearJournal();
        const testhttp::Reply reply = Send(c.request_line, c.headers);
        xphost::RunFrame();
        if (c.squawk == 0) {
            EXPECT_EQ(reply.status, 403) << reply.raw;
            EXPECT_EQ(reply.body, c.request_line.rfind("HEAD", 0) == 0 ? "" : refused);
            EXPECT_TRUE(xphost::Journal().empty()) << "a refused setter wrote to the cockpit";
        } else {
            EXPECT_EQ(reply.status, 200) << reply.raw;
            EXPECT_EQ(xphost::GetInt(kSquawk), c.squawk);
        }
    }
    const testhttp::Reply read = Send("GET /?UPDCOCKPIT()", lan_host + kBrowser);
    EXPECT_TRUE(IsSignedReplyTo(read, "UPDCOCKPIT()")) << "a pilot may try a read in a browser";
    const testhttp::Reply page = Send("GET /", lan_host + kBrowser + "Accept: text/html\r\n");
    EXPECT_EQ(page.status, 200);
    EXPECT_THAT(page.body, HasSubstr("Hello from Tarnwing Server!"));
    EXPECT_THAT(Refusals(), ::testing::ElementsAre(
                                "TW: refused a setter from a web browser at 127.0.0.1 (setters are "
                                "taken from the apps only; the apps are not affected)\n"))
        << "said once a start";
}

// Addresses that reach this computer although no app connects by them, and Host headers that
// name nothing.
TEST_F(WebRefusal, HostsNoAppConnectsByAreRefused) {
    const std::string port = std::to_string(plugin.port());
    const struct {
        std::string host;
        std::string body;
        std::string logged;
    } cases[] = {
        {"0.0.0.0:" + port, "refused: this server does not answer to this address",
         "TW: refused a request for the address 0.0.0.0, which no app connects by (a web page may "
         "have sent it there)\n"},
        {"[::]:" + port, "refused: this server does not answer to this address",
         "TW: refused a request for the address [::], which no app connects by (a web page may "
         "have sent it there)\n"},
        {"[::ffff:7f00:1]:" + port, "refused: this server does not answer to this address",
         "TW: refused a request for the address [::ffff:7f00:1], which no app connects by (a web "
         "page may have sent it there)\n"},
        {":" + port, "refused: the Host header names no host",
         "TW: refused a request whose Host header \":" + port + "\" names no host\n"},
    };
    std::vector<std::string> logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const testhttp::Reply reply = Send("GET /?SET_SQUAWK(1111)", "Host: " + c.host + "\r\n");
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.body, c.body);
        logged.push_back(c.logged);
    }
    EXPECT_NE(xphost::GetInt(kSquawk), 1111);
    EXPECT_THAT(Refusals(), ::testing::UnorderedElementsAreArray(logged));
}

// The apps send none of a browser's marks, with whatever Host their HTTP library writes.
TEST_F(WebRefusal, TheAppsRequestsAreAnsweredWithEveryHostForm) {
    const std::string port = std::to_string(plugin.port());
    const std::string requests[] = {
        "GET /?TESTCONN() HTTP/1.1\r\nHost: 192.168.1.20:" + port + "\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: [::1]:" + port + "\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: pilot-pc.local:" + port + "\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: pilot-pc\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: localhost\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.0\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: [fe80::1%25eth0]:" + port + "\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: curl/7.88.1\r\nAccept: "
        "*/*\r\n\r\n",
        "GET /?TESTCONN() HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: python-requests/2.28.1\r\n"
        "Accept: */*\r\nConnection: keep-alive\r\n\r\n",
    };
    for (const std::string& request : requests) {
        EXPECT_TRUE(IsSignedReplyTo(plugin.Exchange(request), "TESTCONN()")) << request;
    }
    EXPECT_TRUE(IsSignedReplyTo(plugin.Exchange("GET /?SET_SQUAWK(7321) HTTP/1.0\r\n\r\n"),
                                "SET_SQUAWK(7321)"));
    EXPECT_EQ(xphost::GetInt(kSquawk), 7321);
    EXPECT_TRUE(IsSignedReplyTo(
        plugin.Exchange("GET /?SET_SQUAWK(7322) HTTP/1.1\r\nHost: 192.168.1.20:" + port +
                        "\r\nUser-Agent: Tarnwing/3 CFNetwork/1496.0.7 Darwin/23.5.0\r\nAccept: "
                        "*/*\r\nAccept-Language: en-GB,en;q=0.9\r\n\r\n"),
        "SET_SQUAWK(7322)"));
    EXPECT_EQ(xphost::GetInt(kSquawk), 7322);
    EXPECT_THAT(Refusals(), ::testing::IsEmpty());
}

}  // namespace
