// The settings file as pilots write it, with any editor on any system: each case a whole file,
// what the plugin then uses, and what it tells the pilot in the log.
#include "settings/settings_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_locale.h"
#include "settings/client_ranges.h"

namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

struct SettingsCase {
    const char* what;
    std::string text;
    std::string port;
    float rpm;
    std::string secret;
    std::vector<std::string> log;
};

const Settings kDefaults;

std::vector<SettingsCase> Cases() {
    const std::string bom = "\xEF\xBB\xBF";
    return {
        {"the shipped file",
         "server_port=1234\nr22_prop_design_rpm=530\nsignature_secret=abc\n",
         "1234",
         530.0f,
         "abc",
         {"TW: server port: 1234\n", "TW: r22_prop_design_rpm: 530\n",
          "TW: signature secret read from the settings file\n"}},
        {"Windows line ends",
         "server_port=8080\r\nsignature_secret=abc\r\n",
         "8080",
         530.0f,
         "abc",
         {"TW: server port: 8080\n", "TW: signature secret read from the settings file\n"}},
        {"a byte-order mark before the first key",
         bom + "server_port=8080\n",
         "8080",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 8080\n"}},
        {"blanks and tabs around keys and values",
         " \tserver_port \t=\t 8080 \nr22_prop_design_rpm = 510\n",
         "8080",
         510.0f,
         "cupOfCheer",
         {"TW: server port: 8080\n", "TW: r22_prop_design_rpm: 510\n"}},
        {"no line end after the last line",
         "r22_prop_design_rpm=265",
         "1234",
         265.0f,
         "cupOfCheer",
         {"TW: r22_prop_design_rpm: 265\n"}},
        {"old Mac line ends",
         "server_port=8080\rr22_prop_design_rpm=510\r",
         "8080",
         510.0f,
         "cupOfCheer",
         {"TW: server port: 8080\n", "TW: r22_prop_design_rpm: 510\n"}},
        {"line numbers count every kind of line end",
         "a=1\r\nb=2\rc=3\nd\n",
         "1234",
         530.0f,
         "cupOfCheer",
         {"TW: twxpl.ini line 1: unknown key \"a\", ignored\n",
          "TW: twxpl.ini line 2: unknown key \"b\", ignored\n",
          "TW: twxpl.ini line 3: unknown key \"c\", ignored\n",
          "TW: twxpl.ini line 4 is not key=value, ignored\n"}},
        {"the last of a repeated key counts",
         "server_port=1111\nserver_port=2222\n",
         "2222",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 1111\n", "TW: server port: 2222\n"}},
        {"blank and comment lines",
         "\n# server_port=1\n; server_port=2\n   \n\t\nserver_port=3\n",
         "3",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 3\n"}},
        {"lists and addresses go to the library in its own form",
         "server_port=127.0.0.1:8080, [::1]:8081 ,+08082\n",
         "127.0.0.1:8080,[::1]:8081,+8082",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 127.0.0.1:8080, [::1]:8081 ,+08082\n"}},
        {"unknown keys, and keys in any letter case as INI files on Windows have them",
         "SERVER_PORT=8080\nport=1\nR22_Prop_Design_RPM=510\nSignature_Secret=abc\n",
         "8080",
         510.0f,
         "abc",
         {"TW: server port: 8080\n", "TW: twxpl.ini line 2: unknown key \"port\", ignored\n",
          "TW: r22_prop_design_rpm: 510\n", "TW: signature secret read from the settings file\n"}},
        {"a line that is not key=value",
         "[general]\nserver_port\nserver_port=9090\n",
         "9090",
         530.0f,
         "cupOfCheer",
         {"TW: twxpl.ini line 1 is not key=value, ignored\n",
          "TW: twxpl.ini line 2 is not key=value, ignored\n", "TW: server port: 9090\n"}},
        {"empty values keep the defaults",
         "server_port=\nsignature_secret= \n",
         "1234",
         530.0f,
         "cupOfCheer",
         {"TW: twxpl.ini line 1: server_port is empty, using 1234\n",
          "TW: twxpl.ini line 2: signature_secret is empty, keeping the previous secret\n"}},
        {"an empty port after another brings the default back",
         "server_port=8080\nserver_port=\n",
         "1234",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 8080\n", "TW: twxpl.ini line 2: server_port is empty, using 1234\n"}},
        {"only the first \"=\" separates key and value",
         "signature_secret=ab=cd==\nserver_port=80=81\n",
         "1234",
         530.0f,
         "ab=cd==",
         {"TW: signature secret read from the settings file\n",
          "TW: twxpl.ini line 2: server_port \"80=81\" is not a port: write a number from 1 to "
          "65535, such as 1234 (or +1234, 127.0.0.1:1234, [::]:1234); using 1234\n"}},
        {"a comment after a value, on every key",
         "server_port = 8081 ; my iPad uses this\nsignature_secret=cupOfTea   # do not share\n"
         "r22_prop_design_rpm=510\t;\n",
         "8081",
         510.0f,
         "cupOfTea",
         {"TW: twxpl.ini line 1: text after ';' taken as a comment\n", "TW: server port: 8081\n",
          "TW: twxpl.ini line 2: text after '#' taken as a comment\n",
          "TW: signature secret read from the settings file\n",
          "TW: twxpl.ini line 3: text after ';' taken as a comment\n",
          "TW: r22_prop_design_rpm: 510\n"}},
        {"\";\" and \"#\" without a blank before them are part of the value",
         "signature_secret=a;b#c\n",
         "1234",
         530.0f,
         "a;b#c",
         {"TW: signature secret read from the settings file\n",
          "TW: twxpl.ini line 1: signature_secret holds ';' with no blank before it, taken as part "
          "of the secret; for a comment, put a blank before the ';' (signature_secret=cupOfTea "
          ";my iPad); to keep the ';' in the secret, write the whole secret in double quotes\n"}},
        {"a comment with no value before it",
         "server_port= ; none yet\n",
         "1234",
         530.0f,
         "cupOfCheer",
         {"TW: twxpl.ini line 1: text after ';' taken as a comment\n",
          "TW: twxpl.ini line 1: server_port is empty, using 1234\n"}},
        {"a value in double quotes is the text inside them",
         "server_port=\"8082\"\nsignature_secret = \" two words ; and # more\" ; mine\n",
         "8082",
         530.0f,
         " two words ; and # more",
         {"TW: server port: 8082\n", "TW: twxpl.ini line 2: text after ';' taken as a comment\n",
          "TW: signature secret read from the settings file\n"}},
        {"quotes that do not enclose the whole value stay",
         "signature_secret=\"ab\"cd\nr22_prop_design_rpm=\"510\n",
         "1234",
         530.0f,
         "\"ab\"cd",
         {"TW: signature secret read from the settings file\n",
          "TW: twxpl.ini line 1: signature_secret holds a quote (\"), taken as part of the secret; "
          "write the secret without quotes (signature_secret=cupOfTea), or, to keep the quote, the "
          "whole secret in double quotes\n",
          "TW: r22_prop_design_rpm: \"510\n",
          "TW: twxpl.ini line 2: r22_prop_design_rpm is not a positive number, keeping 530.0\n"}},
        {"a very long line",
         "server_port=6060\n" + std::string(5000, 'z') + "\n",
         "6060",
         530.0f,
         "cupOfCheer",
         {"TW: server port: 6060\n", "TW: twxpl.ini line 2 is not key=value, ignored\n"}},
    };
}

TEST(SettingsText, ReadsEveryFileAPilotMayWriteAsMeant) {
    for (const SettingsCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const SettingsReading read = ReadSettingsText(c.text, kDefaults);
        EXPECT_EQ(read.settings.server_port, c.port);
        EXPECT_EQ(read.settings.r22_prop_design_rpm, c.rpm);
        EXPECT_EQ(read.settings.signature_secret, c.secret);
        EXPECT_EQ(read.log, c.log);
    }
}

TEST(SettingsText, AServerPortThatIsNotAPortIsNamedAndTheDefaultUsed) {
    const std::string not_ports[] = {"abc",     "99999",        "-1",
                                     "0x50",    "80 81",        "1234s",
                                     "+",       "1.2.3:80",     "[::1]",
                                     "[::1]80", "[:::1]:80",    "localhost:80",
                                     "1234,",   "256.0.0.1:80", "[fe80::1%eth0]:80"};
    for (const std::string& value : not_ports) {
        SCOPED_TRACE(value);
        Settings current;
        current.server_port = "8080";
        const SettingsReading read = ReadSettingsText("\nserver_port=" + value + "\n", current);
        EXPECT_EQ(read.settings.server_port, "1234");
        EXPECT_EQ(read.log,
                  (std::vector<std::string>{"TW: twxpl.ini line 2: server_port \"" + value +
                                            "\" is not a port: write a number from 1 to 65535, "
                                            "such as 1234 (or +1234, 127.0.0.1:1234, [::]:1234); "
                                            "using 1234\n"}));
    }
}

// What an app will feel (a port, a secret other than the pilot meant) is said aloud as the last
// line of the key leaves it; the secret is taken as written and never named.
TEST(SettingsText, SurprisesAnAppWillFeelAreSaidWithTheirLine) {
    const std::string bad_port = "Tarnwing server: in line 1 of twxpl.ini, server_port ";
    const std::string secret_in = "Tarnwing server: the signature_secret in line ";
    const std::string quote =
        " of twxpl.ini holds a quote, taken as part of the secret; write it without quotes";
    const std::string comment =
        ", taken as part of the secret; for a comment, put a blank before it";
    const struct {
        const char* what;
        std::string text;
        std::string port;
        std::string secret;
        std::vector<std::string> spoken;
    } cases[] = {
        {"a port with a blank in it",
         "server_port=18 243\n",
         "1234",
         "cupOfCheer",
         {bad_port + "\"18 243\" is not a port; using port 1234"}},
        {"a port beyond 65535",
         "server_port=99999\n",
         "1234",
         "cupOfCheer",
         {bad_port + "\"99999\" is not a port; using port 1234"}},
        {"a long value, cut",
         "server_port=" + std::string(60, '7') + "\n",
         "1234",
         "cupOfCheer",
         {bad_port + "\"" + std::string(40, '7') + "...\" is not a port; using port 1234"}},
        {"a later port line takes it back",
         "server_port=99999\nserver_port=8080\n",
         "8080",
         "cupOfCheer",
         {}},
        {"an empty port is the default, as meant", "server_port=\n", "1234", "cupOfCheer", {}},
        {"a comment without the blank before it",
         "signature_secret=mySecret;my iPad\n",
         "1234",
         "mySecret;my iPad",
         {secret_in + "1 of twxpl.ini holds a semicolon" + comment}},
        {"a \"#\" comment without the blank",
         "\nsignature_secret=mySecret#mine\n",
         "1234",
         "mySecret#mine",
         {secret_in + "2 of twxpl.ini holds a hash sign" + comment}},
        {"single quotes",
         "signature_secret='mySecret'\n",
         "1234",
         "'mySecret'",
         {secret_in + "1" + quote}},
        {"a double quote not closed",
         "signature_secret=\"mySecret\n",
         "1234",
         "\"mySecret",
         {secret_in + "1" + quote}},
        {"double quotes with more after them",
         "signature_secret=\"my\"Secret\n",
         "1234",
         "\"my\"Secret",
         {secret_in + "1" + quote}},
        {"in double quotes, as meant",
         "signature_secret=\"my;Secret#1\"\n",
         "1234",
         "my;Secret#1",
         {}},
        {"a comment after a blank, as meant",
         "signature_secret=mySecret ;my iPad\n",
         "1234",
         "mySecret",
         {}},
        {"a later secret line takes it back",
         "signature_secret=a;b\nsignature_secret=ab\n",
         "1234",
         "ab",
         {}},
        {"an empty secret line keeps the secret and what it holds",
         "signature_secret=a;b\nsignature_secret=\n",
         "1234",
         "a;b",
         {secret_in + "1 of twxpl.ini holds a semicolon" + comment}},
        {"both, the port first",
         "signature_secret='x'\nserver_port=12a\n",
         "1234",
         "'x'",
         {"Tarnwing server: in line 2 of twxpl.ini, server_port \"12a\" is not a port; using "
          "port 1234",
          secret_in + "1" + quote}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsReading read = ReadSettingsText(c.text, kDefaults);
        EXPECT_EQ(read.settings.server_port, c.port);
        EXPECT_EQ(read.settings.signature_secret, c.secret);
        EXPECT_EQ(read.spoken, c.spoken);
    }
}

TEST(SettingsText, PortZeroIsTakenWithAWordThatAppsCannotKnowIt) {
    const SettingsReading read = ReadSettingsText("server_port=127.0.0.1:0,8080\n", kDefaults);
    EXPECT_EQ(read.settings.server_port, "127.0.0.1:0,8080");
    EXPECT_EQ(read.log,
              (std::vector<std::string>{
                  "TW: server port: 127.0.0.1:0,8080\n",
                  "TW: server_port 127.0.0.1:0: the system picks a free port, another one at every "
                  "start, so apps cannot know it; Log.txt names it (\"Listening on port\")\n"}));
}

TEST(SettingsText, AnRpmThatCannotBeUsedKeepsTheValueInUse) {
    const std::string bad_values[] = {"fast", "", "530rpm", "inf", "1e39", "0", "-530", "nan"};
    Settings current;
    current.r22_prop_design_rpm = 510.0f;
    for (const std::string& value : bad_values) {
        SCOPED_TRACE(value);
        const SettingsReading read = ReadSettingsText("\nr22_prop_design_rpm=" + value, current);
        EXPECT_EQ(read.settings.r22_prop_design_rpm, 510.0f);
        EXPECT_EQ(read.log,
                  (std::vector<std::string>{
                      "TW: r22_prop_design_rpm: " + value + "\n",
                      "TW: twxpl.ini line 2: r22_prop_design_rpm is not a positive number, "
                      "keeping 510.0\n"}));
    }
}

TEST(SettingsText, AKeyTheFileLacksKeepsTheValueInUse) {
    Settings current;
    current.server_port = "8080";
    current.signature_secret = "earlier";
    const Settings read = ReadSettingsText("r22_prop_design_rpm=265\n", current).settings;
    EXPECT_EQ(read.server_port, "8080");
    EXPECT_EQ(read.signature_secret, "earlier");
    EXPECT_EQ(read.r22_prop_design_rpm, 265.0f);
}

TEST(SettingsText, TheSecretNeverReachesTheLog) {
    const std::string files[] = {
        "signature_secret=s3cr3t-value\n",
        "signature_secret = s3cr3t-value=more\r\n",
        "signature_secret:s3cr3t-value\n",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const SettingsReading read = ReadSettingsText(file, kDefaults);
        EXPECT_THAT(read.log, Each(Not(HasSubstr("s3cr3t"))));
        EXPECT_THAT(read.spoken, Each(Not(HasSubstr("s3cr3t"))));
    }
}

TEST(SettingsText, NumbersReadTheSameUnderADecimalCommaLocale) {
    const ProcessLocale german(kDecimalCommaLocale);
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    EXPECT_EQ(
        ReadSettingsText("r22_prop_design_rpm=512.5\n", kDefaults).settings.r22_prop_design_rpm,
        512.5f);
    EXPECT_EQ(
        ReadSettingsText("r22_prop_design_rpm=512,5\n", kDefaults).settings.r22_prop_design_rpm,
        530.0f);
}

struct SwitchCase {
    std::string text;
    bool autostart;
    bool read_only;
    std::vector<std::string> allowed;
    std::vector<std::string> log;
};

TEST(SettingsText, ReadsTheSwitchesAndTheAllowedClients) {
    const SwitchCase cases[] = {
        {"autostart=1\nread_only=yes\n",
         true,
         true,
         {},
         {"TW: autostart: on\n", "TW: read_only: on\n"}},
        {"autostart=TRUE\nread_only=Off\n",
         true,
         false,
         {},
         {"TW: autostart: on\n", "TW: read_only: off\n"}},
        {"AUTOSTART=1\nRead_Only=1\n",
         true,
         true,
         {},
         {"TW: autostart: on\n", "TW: read_only: on\n"}},
        {"autostart=maybe\n",
         false,
         false,
         {},
         {"TW: twxpl.ini line 1: autostart is \"maybe\", not 1 or 0; keeping off\n"}},
        {"allowed_clients = 192.168.1.0/24, 10.0.0.7\n",
         false,
         false,
         {"192.168.1.0/24", "10.0.0.7"},
         {"TW: allowed clients: 192.168.1.0/24, 10.0.0.7\n"}},
        {"allowed_clients=10.0.0.1\nallowed_clients=\n",
         false,
         false,
         {},
         {"TW: allowed clients: 10.0.0.1\n", "TW: allowed clients: any\n"}},
        {"allowed_clients=192.168.1.20/24, 10.1.2.3/8, 10.0.0.7/32\n",
         false,
         false,
         {"192.168.1.0/24", "10.0.0.0/8", "10.0.0.7/32"},
         {"TW: twxpl.ini line 1: allowed_clients 192.168.1.20/24 taken as 192.168.1.0/24, the "
          "whole network\n",
          "TW: twxpl.ini line 1: allowed_clients 10.1.2.3/8 taken as 10.0.0.0/8, the whole "
          "network\n",
          "TW: allowed clients: 192.168.1.0/24, 10.0.0.0/8, 10.0.0.7/32\n"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsReading read = ReadSettingsText(c.text, kDefaults);
        EXPECT_EQ(read.settings.autostart, c.autostart);
        EXPECT_EQ(read.settings.read_only, c.read_only);
        EXPECT_EQ(read.settings.allowed_clients, c.allowed);
        EXPECT_EQ(read.log, c.log);
    }
}

// Whom the pilot meant to let in, or whether to let them write, is not known: the server must
// not start (see RefusedStart). The first such line is kept.
TEST(SettingsText, ALineMeantToLimitWhoGetsInThatCannotBeReadIsKeptWithItsLine) {
    const struct {
        std::string text;
        int line;
        std::string key;
        std::string written;
        std::string logged;
    } cases[] = {
        {"allowed_clients=192.168.1.0/33\n", 1, "allowed_clients",
         "allowed_clients entry \"192.168.1.0/33\"",
         "allowed_clients entry \"192.168.1.0/33\" is not an IPv4 address or range such as "
         "192.168.1.31 or 192.168.1.0/24"},
        {"# mine\nallowed_clients = 192.168.1.* \n", 2, "allowed_clients",
         "allowed_clients entry \"192.168.1.*\"",
         "allowed_clients entry \"192.168.1.*\" is not an IPv4 address or range such as "
         "192.168.1.31 or 192.168.1.0/24"},
        {"allowed_clients=10.0.0.5;10.0.0.6\n", 1, "allowed_clients",
         "allowed_clients entry \"10.0.0.5;10.0.0.6\"",
         "allowed_clients entry \"10.0.0.5;10.0.0.6\" is not an IPv4 address or range such as "
         "192.168.1.31 or 192.168.1.0/24"},
        {"allowed_clients=10.0.0.5, 10.0.0.300\n", 1, "allowed_clients",
         "allowed_clients entry \"10.0.0.300\"",
         "allowed_clients entry \"10.0.0.300\" is not an IPv4 address or range such as "
         "192.168.1.31 or 192.168.1.0/24"},
        {"allowed_clients=10.0.0.5,\n", 1, "allowed_clients", "an empty allowed_clients entry",
         "an empty allowed_clients entry is not an IPv4 address or range such as 192.168.1.31 or "
         "192.168.1.0/24"},
        {"allowed_clients=" + std::string(50, '9') + "\n", 1, "allowed_clients",
         "allowed_clients entry \"" + std::string(40, '9') + "...\"",
         "allowed_clients entry \"" + std::string(40, '9') +
             "...\" is not an IPv4 address or range such as 192.168.1.31 or 192.168.1.0/24"},
        {"read_only=2\n", 1, "read_only", "read_only \"2\"", "read_only is \"2\", not 1 or 0"},
        {"read_only=\n", 1, "read_only", "read_only \"\"", "read_only is \"\", not 1 or 0"},
        // Keys that nearly name one: the pilot meant it, and the plugin cannot read it.
        {"allowed-clients=10.0.0.5\n", 1, "allowed_clients",
         "\"allowed-clients\" in place of allowed_clients",
         "\"allowed-clients\" is not a key the plugin knows, and seems meant for allowed_clients: "
         "write it as allowed_clients=value"},
        {"server_port=1234\nAllowed Clients = 10.0.0.5\n", 2, "allowed_clients",
         "\"Allowed Clients\" in place of allowed_clients",
         "\"Allowed Clients\" is not a key the plugin knows, and seems meant for allowed_clients: "
         "write it as allowed_clients=value"},
        {"alowed_client=10.0.0.5\n", 1, "allowed_clients",
         "\"alowed_client\" in place of allowed_clients",
         "\"alowed_client\" is not a key the plugin knows, and seems meant for allowed_clients: "
         "write it as allowed_clients=value"},
        {"readonly=1\n", 1, "read_only", "\"readonly\" in place of read_only",
         "\"readonly\" is not a key the plugin knows, and seems meant for read_only: write it as "
         "read_only=value"},
        {"READ-ONLY = yes\n", 1, "read_only", "\"READ-ONLY\" in place of read_only",
         "\"READ-ONLY\" is not a key the plugin knows, and seems meant for read_only: write it as "
         "read_only=value"},
        // Lines without "=": the key is the first word.
        {"allowed_clients: 10.0.0.5\n", 1, "allowed_clients",
         "\"allowed_clients\" in place of allowed_clients",
         "\"allowed_clients\" is not a key the plugin knows, and seems meant for "
         "allowed_clients: write it as allowed_clients=value"},
        {"read_only 1\n", 1, "read_only", "\"read_only\" in place of read_only",
         "\"read_only\" is not a key the plugin knows, and seems meant for read_only: write it as "
         "read_only=value"},
        {"[read_only]\n", 1, "read_only", "\"[read_only]\" in place of read_only",
         "\"[read_only]\" is not a key the plugin knows, and seems meant for read_only: write it "
         "as read_only=value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsReading read = ReadSettingsText(c.text, kDefaults);
        ASSERT_TRUE(read.settings.unreadable_guard);
        EXPECT_EQ(read.settings.unreadable_guard->line, c.line);
        EXPECT_EQ(read.settings.unreadable_guard->key, c.key);
        EXPECT_EQ(read.settings.unreadable_guard->written, c.written);
        EXPECT_THAT(read.log, ::testing::Contains("TW: twxpl.ini line " + std::to_string(c.line) +
                                                  ": " + c.logged + "\n"));
    }
    // A later line that can be read does not make the pilot's meaning known.
    const Settings later =
        ReadSettingsText("allowed_clients=10.0.0.x\nread_only=maybe\nallowed_clients=10.0.0.7\n",
                         kDefaults)
            .settings;
    ASSERT_TRUE(later.unreadable_guard);
    EXPECT_EQ(later.unreadable_guard->line, 1);
    // Keys that are other settings, or far from these two, are only unknown.
    for (const char* text :
         {"allowed_clients=10.0.0.7\nread_only=0\n", "allowed_hosts=sim.example\n",
          "readonly_mode=1\n", "allowed_ips=10.0.0.5\n", "# read_only=1\n", "clients\n", "=1\n"}) {
        EXPECT_FALSE(ReadSettingsText(text, kDefaults).settings.unreadable_guard) << text;
    }
}

TEST(SettingsText, AllowedHostsAreNamesInOneFormAndAnythingElseIsLeftOut) {
    const struct {
        std::string text;
        std::vector<std::string> names;
        std::vector<std::string> log;
    } cases[] = {
        {"allowed_hosts=Pilot-PC.fritz.box, sim.example.\n",
         {"pilot-pc.fritz.box", "sim.example"},
         {"TW: allowed host names: pilot-pc.fritz.box, sim.example\n"}},
        {"allowed_hosts=\n", {}, {"TW: allowed host names: none\n"}},
        {"allowed_hosts=sim.example:1234, a..b, ,xn--bcher-kva.example\n",
         {"xn--bcher-kva.example"},
         {"TW: twxpl.ini line 1: allowed_hosts entry \"sim.example:1234\" is not a host name such "
          "as pilot-pc.fritz.box, left out\n",
          "TW: twxpl.ini line 1: allowed_hosts entry \"a..b\" is not a host name such as "
          "pilot-pc.fritz.box, left out\n",
          "TW: twxpl.ini line 1: an empty allowed_hosts entry is not a host name such as "
          "pilot-pc.fritz.box, left out\n",
          "TW: allowed host names: xn--bcher-kva.example\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SettingsReading read = ReadSettingsText(c.text, kDefaults);
        EXPECT_EQ(read.settings.allowed_hosts, c.names);
        EXPECT_EQ(read.log, c.log);
    }
}

TEST(ClientRanges, TakesIPv4AddressesAndRangesOnly) {
    const std::pair<std::string, std::vector<std::string>> good[] = {
        {"192.168.1.0/24", {"192.168.1.0/24"}},
        {"127.0.0.1", {"127.0.0.1"}},
        {" 10.0.0.0/8 ,\t172.16.0.1/32 ", {"10.0.0.0/8", "172.16.0.1/32"}},
        {"0.0.0.0/0", {"0.0.0.0/0"}},
    };
    for (const auto& [text, ranges] : good) {
        std::string unreadable;
        EXPECT_EQ(ParseClientRanges(text, unreadable), ranges) << text;
    }
    // Each text, and the entry named as the one that cannot be read.
    const std::pair<std::string, std::string> bad[] = {{"", ""},
                                                       {"192.168.1", "192.168.1"},
                                                       {"192.168.1.256", "192.168.1.256"},
                                                       {"1.2.3.4.5", "1.2.3.4.5"},
                                                       {"1.2.3.4/", "1.2.3.4/"},
                                                       {"1.2.3.4/33", "1.2.3.4/33"},
                                                       {"1.2.3.4/-1", "1.2.3.4/-1"},
                                                       {"1..3.4", "1..3.4"},
                                                       {"a.b.c.d", "a.b.c.d"},
                                                       {"1.2.3.4,", ""},
                                                       {"::1", "::1"},
                                                       {"1.2.3.4 5", "1.2.3.4 5"},
                                                       {"+1.2.3.4", "+1.2.3.4"},
                                                       {"1.2.3.4/24, -0.0.0.0/0 ", "-0.0.0.0/0"},
                                                       {"0001.2.3.4", "0001.2.3.4"}};
    for (const auto& [text, entry] : bad) {
        std::string unreadable = "not set";
        EXPECT_EQ(ParseClientRanges(text, unreadable), std::nullopt) << text;
        EXPECT_EQ(unreadable, entry) << text;
    }
}

TEST(ClientRanges, TheLibraryAdmitsEachNetworkAlsoForClientsArrivingIPv6Mapped) {
    EXPECT_EQ(AccessControlList({}), "");
    EXPECT_EQ(AccessControlList({"192.168.1.0/24", "10.0.0.7"}),
              "+192.168.1.0/24,+[::ffff:192.168.1.0]/120,+10.0.0.7/32,+[::ffff:10.0.0.7]/128");
    EXPECT_EQ(AccessControlList({"0.0.0.0/0"}), "+0.0.0.0/0,+[::ffff:0.0.0.0]/96");
    EXPECT_EQ(AccessControlList({"192.168.1.20/24"}), "+192.168.1.0/24,+[::ffff:192.168.1.0]/120")
        << "the library compares masked client addresses with the network as written";
}

struct RewriteCase {
    const char* what;
    std::string before;
    std::string after;
};

TEST(SettingsText, SettingOneKeyKeepsEveryOtherByteOfTheFile) {
    const RewriteCase cases[] = {
        {"the key's value is replaced", "server_port=1234\nautostart=0\n# mine\n",
         "server_port=1234\nautostart=1\n# mine\n"},
        {"Windows line ends and blanks stay", "a=b\r\n  autostart = off  \r\n; note\r\n",
         "a=b\r\n  autostart = 1  \r\n; note\r\n"},
        {"a missing key is added as the last line, ending as the others",
         "\xEF\xBB\xBFserver_port=1234\r\n", "\xEF\xBB\xBFserver_port=1234\r\nautostart=1\r\n"},
        {"a last line without a line end gets one first", "server_port=1234",
         "server_port=1234\nautostart=1\n"},
        {"the last of a repeated key is the one that counts", "autostart=0\nautostart=0\n",
         "autostart=0\nautostart=1\n"},
        {"an empty value", "autostart=\n", "autostart=1\n"},
        {"a comment after the value stays", "autostart = 0 ; off for now\n",
         "autostart = 1 ; off for now\n"},
        {"a comment after an empty value stays", "autostart= # later\n", "autostart=1 # later\n"},
        {"a quoted value is replaced with its quotes", "autostart=\"0\" ;x\n", "autostart=1 ;x\n"},
        {"a commented-out key is not the key", "# autostart=0\n", "# autostart=0\nautostart=1\n"},
        {"old Mac line ends", "a=b\rautostart=0\r", "a=b\rautostart=1\r"},
        {"an empty file", "", "autostart=1\n"},
    };
    for (const RewriteCase& c : cases) {
        EXPECT_EQ(WithSetting(c.before, "autostart", "1"), c.after) << c.what;
        EXPECT_TRUE(
            ReadSettingsText(WithSetting(c.before, "autostart", "1"), kDefaults).settings.autostart)
            << c.what;
    }
}

}  // namespace
