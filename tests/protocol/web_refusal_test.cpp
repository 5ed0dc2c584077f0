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
    };
    for (const std::string& request : requests) {
        EXPECT_TRUE(IsSignedReplyTo(plugin.Exchange(request), "TESTCONN()")) << request;
    }
    EXPECT_TRUE(IsSignedReplyTo(plugin.Exchange("GET /?SET_SQUAWK(7321) HTTP/1.0\r\n\r\n"),
                                "SET_SQUAWK(7321)"));
    EXPECT_EQ(xphost::GetInt(kSquawk), 7321);
    EXPECT_THAT(Refusals(), ::testing::IsEmpty());
}

}  // namespace
