// twxpl.ini as pilots write it, through twxpl-sim: what Log.txt says, what X-Plane speaks, and
// whether the server then listens and signs with the secret the pilot meant. Servers listen on
// 127.0.0.1 only, on a port the system picks, read back from the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "pilot_sim.h"
#include "raw_http.h"
#include "support/hash/hl_md5wrapper.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::MatchesRegex;
using ::testing::Not;
using Lines = std::vector<std::string>;

// One twxpl.ini as a pilot might write it, and what the plugin must do with it.
struct IniCase {
    const char* what;
    std::string ini;
    Lines log;           // in this order among the others; a line ending in "..." by its start
    std::string secret;  // empty: the server must not listen
    std::string spoken;  // expected among the spoken texts; empty: none in particular
};

// The line starts where the pattern ends in "...", else the whole line.
bool Matches(const std::string& line, const std::string& pattern) {
    // A pattern ending in "..." matches any line that starts with what comes before the dots; "TW:
    // Listening on port ..." matches every listening line. A pattern of just "..." is compared
    // whole.
    const std::string dots = "...";
    if (pattern.size() > dots.size() &&
        pattern.compare(pattern.size() - dots.size(), dots.size(), dots) == 0) {
        return line.rfind(pattern.substr(0, pattern.size() - dots.size()), 0) == 0;
    }
    return line == pattern;
}

// The expected lines in order, each found after the one before.
::testing::AssertionResult InOrder(const Lines& lines, const Lines& expected) {
    // `at` only moves forward, and each matched line is used up, so the same pattern given twice
    // needs two lines in that order.
    std::size_t at = 0;
    for (const std::string& pattern : expected) {
        while (at < lines.size() && !Matches(lines[at], pattern)) {
            ++at;
        }
        if (at == lines.size()) {
            return ::testing::AssertionFailure() << "no line \"" << pattern << "\" in order";
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Returns the port from the first listening line, with or without the " (IPv6)" suffix, or nothing
// if the server never listened.
std::optional<int> ListeningPort(const Lines& lines) {
    const std::regex listening("TW: Listening on port ([0-9]+)( \\(IPv6\\))?");
    std::smatch match;
    for (const std::string& line : lines) {
        if (std::regex_match(line, match, listening)) {
            return std::stoi(match[1]);
        }
    }
    return std::nullopt;
}

// ASCII text as UTF-16, little-endian, without a byte-order mark.
std::string Utf16WithoutMark(const std::string& ascii) {
    // Each ASCII byte followed by a zero byte: "ab" becomes 'a', 0, 'b', 0.
    std::string bytes;
    for (const char c : ascii) {
        bytes += std::string(1, c) + '\0';
    }
    return bytes;
}

bool SignedWith(const std::string& body, const std::string& secret) {
    // Bodies shorter than 36 bytes count as unsigned; this also keeps both substr calls below in
    // range.
    if (body.size() < 36) {
        return false;
    }
    md5wrapper md5;
    // The last 32 characters must equal the MD5 hash of the body before its last 33 characters,
    // with the secret appended. For a 50-byte body, bytes 0 to 16 plus the secret are hashed.
    return md5.getHashFromString(body.substr(0, body.size() - 33) + secret) ==
           body.substr(body.size() - 32);
}

class PilotSettings : public PilotSim {
  protected:
    // twxpl-sim with "Start server" chosen, once the start has ended either way.
    void Run() { PilotSim::Run({"--start"}, "sim: Start server took"); }

    // The menu's last item, once it matches `pattern` (the item is refreshed once a second).
    std::string LastMenuItem(const std::string& pattern) {
        // Polls every 200 ms for up to 10 s. If nothing matches, it returns the last item it saw,
        // so a failure shows the real text.
        const std::regex wanted("sim: menu item: " + pattern);
        const auto give_up = std::chrono::steady_clock::now() + 10s;
        std::string last;
        while (std::chrono::steady_clock::now() < give_up) {
            const Lines items = MenuItems();
            last = items.empty() ? "" : items.back();
            if (std::regex_match(last, wanted)) {
                break;
            }
            std::this_thread::sleep_for(200ms);
        }
        return last;
    }
};

TEST_F(PilotSettings, EachFileGivesTheLogLinesAndTheServerItMeans) {
    // Keeps a port busy, so the case that names it must fail to start.
    testhttp::PortHolder holder;
    ASSERT_TRUE(holder.holding());
    const std::string held = std::to_string(holder.port());
    // The last case has no signature_secret line, yet replies must be signed with "cupOfCheer".
    // Cases with an empty secret must not listen at all.
    const IniCase cases[] = {
        {"comments after the values",
         "server_port = 127.0.0.1:0 ; my iPad uses this\r\n"
         "signature_secret=cupOfTea   # do not share\r\n",
         {"TW: twxpl.ini line 1: text after ';' taken as a comment", "TW: server port: 127.0.0.1:0",
          "TW: server_port 127.0.0.1:0: the system picks a free port, another one at every start, "
          "so apps cannot know it; Log.txt names it (\"Listening on port\")",
          "TW: twxpl.ini line 2: text after '#' taken as a comment",
          "TW: signature secret read from the settings file",
          "TW: Starting server on port 127.0.0.1:0", "TW: Listening on port ...",
          "TW: Server started",
          "TW: Apps cannot connect: server_port=127.0.0.1:0 is for this computer only"},
         "cupOfTea",
         "Tarnwing server starting..."},
        {"values in quotes, a secret holding \"=\" and \";\"",
         "server_port=\"127.0.0.1:0\"\nsignature_secret=\"ab=cd ;x\"\n",
         {"TW: server port: 127.0.0.1:0", "TW: Server started"},
         "ab=cd ;x",
         ""},
        {"a port another program holds",
         "server_port=127.0.0.1:" + held + "\n",
         {"TW: Starting server on port 127.0.0.1:" + held,
          "TW: Server could not start on port 127.0.0.1:" + held,
          "TW: Port " + held +
              " is already used by another program, perhaps another X-Plane or a second copy of "
              "this plugin: quit that program, or set another server_port in twxpl.ini (such as "
              "8080) and enter it in the app, then choose Start server again"},
         "",
         "speak: Tarnwing server could not start: port " + held + " is used by another program"},
        {"a comment in the secret without the blank before it",
         "server_port=127.0.0.1:0\r\nsignature_secret=mySecret;my iPad\r\n",
         {"TW: signature secret read from the settings file",
          "TW: twxpl.ini line 2: signature_secret holds ';' with no blank before it, taken as part "
          "of the secret; for a comment, put a blank before the ';' (signature_secret=cupOfTea "
          ";my iPad); to keep the ';' in the secret, write the whole secret in double quotes",
          "speak: Tarnwing server starting...", "TW: Server started",
          "speak: Tarnwing server: the signature_secret in line 2 of twxpl.ini holds a semicolon, "
          "taken as part of the secret; for a comment, put a blank before it"},
         "mySecret;my iPad",
         ""},
        {"UTF-16 without a byte-order mark, an allowed network written with host bits",
         Utf16WithoutMark("server_port=127.0.0.1:0\r\nallowed_clients=127.0.0.1/24\r\n"
                          "signature_secret=cupOfTea\r\n"),
         {"TW: twxpl.ini is UTF-16 without a byte-order mark: read as such",
          "TW: server port: 127.0.0.1:0",
          "TW: twxpl.ini line 2: allowed_clients 127.0.0.1/24 taken as 127.0.0.0/24, the whole "
          "network",
          "TW: allowed clients: 127.0.0.0/24", "TW: Server started"},
         "cupOfTea",
         ""},
        {"an allowed_clients entry that cannot be read",
         "server_port=127.0.0.1:0\nallowed_clients=10.0.0.5, 10.0.0.300\n",
         {"TW: twxpl.ini line 2: allowed_clients entry \"10.0.0.300\" is not an IPv4 address or "
          "range such as 192.168.1.31 or 192.168.1.0/24",
          "TW: Server stays stopped so that no one else gets in: twxpl.ini line 2, allowed_clients "
          "entry \"10.0.0.300\", cannot be read; correct the line, then choose Start server"},
         "",
         "Tarnwing server stays stopped so that no one else gets in: in line 2 of twxpl.ini, "
         "allowed_clients entry \"10.0.0.300\" cannot be read"},
        {"keys in capitals, as INI files on Windows have them",
         "Server_Port=127.0.0.1:0\nREAD_ONLY=1\nAllowed_Clients=127.0.0.1\n",
         {"TW: server port: 127.0.0.1:0", "TW: read_only: on", "TW: allowed clients: 127.0.0.1",
          "TW: Server started"},
         "cupOfCheer",
         ""},
    };
    for (const IniCase& c : cases) {
        // Each case runs its own simulator and quits it before the next case writes the file.
        SCOPED_TRACE(c.what);
        WriteIni(c.ini);
        Run();
        const Lines lines = sim_->Lines();
        EXPECT_TRUE(InOrder(lines, c.log)) << sim_->Transcript();
        // Exactly one "TW: ini file path:" line must appear per run.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.rfind("TW: ini file path: ", 0) == 0;
                                }),
                  1)
            << "the settings are told once, at the start: " << sim_->Transcript();
        if (!c.spoken.empty()) {
            // An expected text without the "speak: " prefix gets it added, so both ways of writing
            // a case work.
            EXPECT_THAT(lines, Contains(c.spoken.rfind("speak: ", 0) == 0 ? c.spoken
                                                                          : "speak: " + c.spoken));
        }
        const std::optional<int> port = ListeningPort(lines);
        // A listening port must appear exactly when the case expects a signing secret, and never
        // for a failed start.
        EXPECT_EQ(port.has_value(), !c.secret.empty()) << sim_->Transcript();
        if (port && !c.secret.empty()) {
            const testhttp::Reply reply = testhttp::Get(*port, "/?TESTCONN()");
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(SignedWith(reply.body, c.secret)) << reply.body;
        }
        Quit();
    }
}

TEST_F(PilotSettings, AKeyRemovedFromTheFileHasItsDefaultAtTheNextStart) {
    WriteIni("server_port=127.0.0.1:0\nread_only=1\n");
    Run();
    std::optional<int> port = ListeningPort(sim_->Lines());
    ASSERT_TRUE(port) << sim_->Transcript();
    EXPECT_EQ(testhttp::Get(*port, "/?SET_SQUAWK(7001)").status, 200);
    ASSERT_TRUE(sim_->WaitForLine("TW: read_only is on: SET_SQUAWK", 5s)) << sim_->Transcript();

    // The file is changed while the server runs, so the restart must read it again.
    WriteIni("server_port=127.0.0.1:0\n");
    sim_->Send("stop");
    // Taken before "start", so only lines from the new start are searched for the port; the first
    // start's listening line would give the old one.
    const std::size_t before = sim_->LineCount();
    sim_->Send("start");
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 10s, before)) << sim_->Transcript();
    const Lines lines = sim_->Lines();
    // The port is read only from the lines after the restart, for the same reason.
    port = ListeningPort(Lines(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()));
    ASSERT_TRUE(port) << sim_->Transcript();
    EXPECT_EQ(testhttp::Get(*port, "/?SET_SQUAWK(7002)").status, 200);
    // Without the read_only line the write acts on the cockpit again, as its default.
    EXPECT_TRUE(sim_->WaitForLine("sim: set sim/cockpit/radios/transponder_code = 7002", 5s))
        << "read_only is off again: " << sim_->Transcript();
    Quit();
}

// The menu says so where the addresses would be, until the pilot has mended the line.
TEST_F(PilotSettings, AnAllowListThatCannotBeReadKeepsTheServerStoppedUntilMended) {
    // "192.168.1.*" is not an address or a range, so the server must not start.
    WriteIni("server_port=127.0.0.1:0\nallowed_clients=192.168.1.*\n");
    Run();
    // ".*" matches any item, so this takes the first last item seen instead of waiting for a
    // change.
    EXPECT_EQ(LastMenuItem(".*"),
              "sim: menu item: Server stays stopped: twxpl.ini line 2, allowed_clients [greyed]");
    EXPECT_FALSE(ListeningPort(sim_->Lines())) << sim_->Transcript();

    // The mended file is written before "start", which reads it again.
    WriteIni("server_port=127.0.0.1:0\nallowed_clients=127.0.0.1\n");
    const std::size_t before = sim_->LineCount();
    sim_->Send("start");
    ASSERT_TRUE(sim_->WaitForLine("TW: Server started", 10s, before)) << sim_->Transcript();
    EXPECT_EQ(LastMenuItem("No app has connected yet \\[greyed\\]"),
              "sim: menu item: No app has connected yet [greyed]");
    Quit();
}

// Only a missing file means the built-in settings (anyone in, writes on): a file that is there
// but cannot be read whole, or a line meant to limit who gets in that cannot be read, keeps the
// server stopped and says why, in the log, aloud and in the menu.
TEST_F(PilotSettings, WhatCannotBeReadOfTheLimitsKeepsTheServerStopped) {
    // Each case breaks how this text is stored or spelled. None of them may fall back to the
    // built-in settings, which would let anyone in with writes on.
    const std::string limits = "server_port=127.0.0.1:0\nallowed_clients=127.0.0.2\nread_only=1\n";
    const struct {
        const char* what;
        void (*make)(const std::string& ini, const std::string& limits);
        std::string log;     // the line that says so
        std::string spoken;  // its start
        std::string menu;
    } cases[] = {
        {"a zero byte at the end",
         [](const std::string& ini, const std::string& text) {
             // Appends one zero byte after otherwise valid text.
             std::ofstream(ini, std::ios::binary) << text << '\0';
         },
         "TW: Server stays stopped, as twxpl.ini may limit who gets in: twxpl.ini holds zero bytes "
         "but is not UTF-16 text (UTF-32, perhaps, or no text at all); save it as UTF-8, in "
         "Notepad with Save As and the encoding UTF-8, then choose Start server",
         "speak: Tarnwing server stays stopped: twxpl.ini holds zero bytes",
         "Server stays stopped: twxpl.ini cannot be read"},
        {"longer than a settings file can be",
         [](const std::string& ini, const std::string& text) {
             // Appends 1 MiB of '#', so the file is over 1 MB whatever the text before it.
             std::ofstream(ini, std::ios::binary) << text << std::string(1024 * 1024, '#');
         },
         "TW: Server stays stopped, as twxpl.ini may limit who gets in: twxpl.ini is longer than "
         "1 MB; a settings file is a few lines: remove what does not belong in it, then choose "
         "Start server",
         "speak: Tarnwing server stays stopped: twxpl.ini is longer than 1 MB",
         "Server stays stopped: twxpl.ini cannot be read"},
        {"a folder",
         [](const std::string& ini, const std::string&) { std::filesystem::create_directory(ini); },
         "TW: Server stays stopped, as twxpl.ini may limit who gets in: twxpl.ini is a folder, not "
         "a file; put the settings file in its place, or remove it to use the built-in settings, "
         "then choose Start server",
         "speak: Tarnwing server stays stopped: twxpl.ini is a folder, not a file",
         "Server stays stopped: twxpl.ini cannot be read"},
        {"a key written with a dash",
         [](const std::string& ini, const std::string&) {
             std::ofstream(ini) << "server_port=127.0.0.1:0\nallowed-clients=127.0.0.2\n";
         },
         "TW: Server stays stopped so that no one else gets in: twxpl.ini line 2, "
         "\"allowed-clients\" in place of allowed_clients, cannot be read; correct the line, then "
         "choose Start server",
         "speak: Tarnwing server stays stopped so that no one else gets in: in line 2",
         "Server stays stopped: twxpl.ini line 2, allowed_clients"},
        {"a key followed by a colon",
         [](const std::string& ini, const std::string&) {
             std::ofstream(ini) << "server_port=127.0.0.1:0\nallowed_clients: 127.0.0.2\n";
         },
         "TW: Server stays stopped so that no one else gets in: twxpl.ini line 2, "
         "\"allowed_clients\" in place of allowed_clients, cannot be read; correct the line, then "
         "choose Start server",
         "speak: Tarnwing server stays stopped so that no one else gets in: in line 2",
         "Server stays stopped: twxpl.ini line 2, allowed_clients"},
        {"read_only that is not a switch",
         [](const std::string& ini, const std::string&) {
             std::ofstream(ini) << "server_port=127.0.0.1:0\nread_only=maybe\n";
         },
         "TW: Server stays stopped so that no app writes to the cockpit: twxpl.ini line 2, "
         "read_only \"maybe\", cannot be read; correct the line, then choose Start server",
         "speak: Tarnwing server stays stopped so that no app writes to the cockpit: in line 2",
         "Server stays stopped: twxpl.ini line 2, read_only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the last case's file or folder first; an ofstream cannot replace the directory
        // the folder case leaves.
        std::filesystem::remove_all(Ini());
        c.make(Ini(), limits);
        Run();
        const Lines lines = sim_->Lines();
        EXPECT_THAT(lines, Contains(c.log)) << sim_->Transcript();
        EXPECT_THAT(lines, Contains(::testing::StartsWith(c.spoken))) << sim_->Transcript();
        // The menu's last item must give the reason, greyed, in place of the addresses.
        EXPECT_EQ(LastMenuItem(".*"), "sim: menu item: " + c.menu + " [greyed]");
        EXPECT_FALSE(ListeningPort(lines)) << sim_->Transcript();
        // Having no listening line is not enough; the start must also never be reported.
        EXPECT_THAT(lines, Not(Contains("TW: Server started"))) << sim_->Transcript();
        Quit();
    }
    // Removes the file or folder the last case left behind.
    std::filesystem::remove_all(Ini());
}

TEST_F(PilotSettings, TheLastMenuItemShowsWhetherAnAppHasMadeARequest) {
    WriteIni("server_port=127.0.0.1:0\n");
    Run();
    EXPECT_EQ(LastMenuItem("No app has connected yet \\[greyed\\]"),
              "sim: menu item: No app has connected yet [greyed]");
    const std::optional<int> port = ListeningPort(sim_->Lines());
    ASSERT_TRUE(port) << sim_->Transcript();
    // Two requests, so the check below can show that only the first is logged.
    EXPECT_EQ(testhttp::Get(*port, "/?TESTCONN()").status, 200);
    EXPECT_EQ(testhttp::Get(*port, "/?TESTCONN()").status, 200);
    // The seconds vary, so only their form is checked.
    EXPECT_THAT(LastMenuItem("Last app request: .*"),
                MatchesRegex("sim: menu item: Last app request: 127\\.0\\.0\\.1, [0-9]+ s ago "
                             "\\[greyed\\]"));
    Quit();
    int first_requests = 0;
    for (const std::string& line : sim_->Lines()) {
        first_requests += line == "TW: first request from 127.0.0.1";
    }
    // "first request" must be logged once for the client, not once per request.
    EXPECT_EQ(first_requests, 1);
}

}  // namespace
}  // namespace e2e
