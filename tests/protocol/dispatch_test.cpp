#include "protocol/dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host_with_datarefs.h"
#include "process_locale.h"
#include "protocol/query.h"
#include "protocol/records.h"
#include "protocol/test_variables.h"
#include "settings/settings.h"
#include "simlink/datarefs.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"
#include "support/text.h"
#include "xplm/host_control.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Write = std::pair<std::string, double>;
using RecordOf = std::function<std::string(const FlightSnapshot&)>;

// The record builders share one function type so that each case can name the record it expects.
const RecordOf kDefault = get_default_response;
const RecordOf kNav = get_nav_response;
const RecordOf kAp = get_ap_response;
const RecordOf kHsi = get_hsi_response;
const RecordOf kRadio = get_radio_response;
// Takes the prop design rpm from default Settings, the same values as the fixture's
// default-constructed settings member.
const RecordOf kCockpit = [](const FlightSnapshot& s) {
    return get_cockpit_response(s, Settings{}.r22_prop_design_rpm);
};
// This is the default record followed by COM2 active and standby, so the com2 frequency set in
// SetUp shows in it.
const RecordOf kDefaultAndCom2 = [](const FlightSnapshot& s) {
    return get_default_response(s) + ";" + std::to_string(s.com2) + ";" +
           std::to_string(s.com2_standby);
};
// For methods whose answer does not depend on the snapshot.
const RecordOf kConstant(std::string text) {
    return [text](const FlightSnapshot&) { return text; };
}

constexpr char kState[] = "sim/cockpit/autopilot/autopilot_state";

// The test thread is the simulator's main thread, so writes run at once, as a frame would run them.
class DispatchTest : public HostWithDatarefs {
  protected:
    // The loops call SetUp again so that each case starts from the same published snapshot with an
    // empty journal and log.
    void SetUp() override {
        HostWithDatarefs::SetUp();
        MainThreadWork().Open();  // a stopped server leaves the plugin's one queue closed
        // Values whose records differ from the starting ones, to see the refresh after a write.
        xphost::SetInt("sim/cockpit/radios/com2_freq_hz", 12345);
        xphost::SetFloat("sim/flightmodel/position/magnetic_variation", 3.7f);  // stored as -3.7
        RefreshAndPublish();
        // current is the snapshot a frame would publish, so a record built from it equals what a
        // request sees before writing.
        current = PublishedSnapshot();
        FlushLog();
        // After this, Writes() holds only the writes of the request under test.
        xphost::ClearJournal();
        xphost::ClearLog();
    }

    // Closed again, without the release thread that opening it started, as a stopped server
    // leaves it.
    void TearDown() override {
        MainThreadWork().Close();
        MainThreadWork().TakeReleaseThread().reset();
    }

    // Keeps the journal's order as (path, value) pairs, so cases check both the order and the
    // values of writes.
    std::vector<Write> Writes() {
        std::vector<Write> writes;
        for (const xphost::JournalEntry& entry : xphost::Journal()) {
            writes.emplace_back(entry.path, entry.value);
        }
        return writes;
    }

    // The snapshot as a refresh after the request's writes sees it.
    FlightSnapshot Refreshed() {
        // Works on a copy so that current stays the snapshot from before the write.
        FlightSnapshot after = current;
        UpdateFlightVars(after);
        return after;
    }

    FlightSnapshot current;
    const Settings settings;
};

struct MethodCase {
    std::string query;
    std::vector<Write> writes;
    RecordOf record;
    bool refreshed;  // the record shows the simulator after the write
    // Empty unless the case presses a button.
    std::vector<std::string> commands = {};
};

TEST_F(DispatchTest, EveryMethodReadsWritesAndAnswersItsRecord) {
    // Frequencies are written divided by ten with the remainder dropped toward zero: 122800
    // becomes 12280, 122805 also 12280, and -15 becomes -1. The ADF's second parameter picks adf1
    // or adf2; 0 or 3 writes nothing. SET_OBS writes nav1 only for 1 and nav2 otherwise.
    // SET_AP_MASTER writes 2 for any nonzero value and 0 for zero. SET_AP_ALT_HOLD writes the same
    // value whatever its parameter, and SET_AP_HDG_HOLD writes even with no number.
    const MethodCase cases[] = {
        {"UPDCOCKPIT()", {}, kCockpit, false},
        {"TESTCONN()", {}, kDefault, false},
        {"TESTCON()", {}, kDefault, false},
        {"USRCONN()", {}, kDefaultAndCom2, false},
        {"UPDCOMM()", {}, kDefaultAndCom2, false},
        {"UPDTEST()",
         {},
         [](const FlightSnapshot& s) {
             // UPDTEST builds its own line: altitude through %f and airspeed cut to an integer.
             return ssprintf("XPLANE;%f;%d", s.altitude, static_cast<int>(s.airspeed));
         },
         false},
        {"UPDMAP()",
         {},
         [](const FlightSnapshot& s) { return get_default_response(s) + ";-3"; },
         false},
        {"UPDMAPHD()",
         {},
         [](const FlightSnapshot& s) {
             // Appends the magnetic variation stored from SetUp, cut to -3, and the altitude as an
             // integer.
             return get_default_response(s) + ";-3;" + std::to_string(static_cast<int>(s.altitude));
         },
         false},
        {"SET_COM1(122800,118000)",
         {{"sim/cockpit/radios/com1_freq_hz", 12280},
          {"sim/cockpit/radios/com1_stdby_freq_hz", 11800}},
         kDefaultAndCom2,
         true},
        {"SET_COM1(122805,-15)",
         {{"sim/cockpit/radios/com1_freq_hz", 12280},
          {"sim/cockpit/radios/com1_stdby_freq_hz", -1}},
         kDefaultAndCom2,
         true},
        {"SET_COM2(121500,135275)",
         {{"sim/cockpit/radios/com2_freq_hz", 12150},
          {"sim/cockpit/radios/com2_stdby_freq_hz", 13527}},
         kDefaultAndCom2,
         true},
        {"UPDNAV()", {}, kNav, false},
        {"NAVCONN()", {}, kNav, false},
        {"SET_NAV1(110300,113900)",
         {{"sim/cockpit/radios/nav1_freq_hz", 11030},
          {"sim/cockpit/radios/nav1_stdby_freq_hz", 11390}},
         kNav,
         true},
        {"SET_NAV2(109500,108000)",
         {{"sim/cockpit/radios/nav2_freq_hz", 10950},
          {"sim/cockpit/radios/nav2_stdby_freq_hz", 10800}},
         kNav,
         true},
        {"SET_ADF(3500,2)", {{"sim/cockpit/radios/adf2_freq_hz", 350}}, kNav, true},
        {"SET_ADF(3620,1)", {{"sim/cockpit/radios/adf1_freq_hz", 362}}, kNav, true},
        {"SET_ADF(3500,3)", {}, kNav, true},
        {"SET_ADF(3500,0)", {}, kNav, true},
        {"UPDAP()", {}, kAp, false},
        {"APCONN()", {}, kAp, false},
        {"UPDRADIOHD()", {}, kRadio, false},
        {"UPDHSI()", {}, kHsi, false},
        {"SET_SQUAWK(7000)", {{"sim/cockpit/radios/transponder_code", 7000}}, kConstant(""), false},
        {"SET_OBS(90,1)", {{"sim/cockpit/radios/nav1_obs_degm", 90}}, kHsi, true},
        {"SET_OBS(90,0)", {{"sim/cockpit/radios/nav2_obs_degm", 90}}, kHsi, true},
        {"SET_OBS(270,2)", {{"sim/cockpit/radios/nav2_obs_degm", 270}}, kHsi, true},
        {"SET_AP_HDG(270)",
         {{"sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 270}},
         kHsi,
         true},
        {"SET_AP_HDG2(90)", {{"sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 90}}, kAp, true},
        {"SET_AP_MASTER(1)", {{"sim/cockpit/autopilot/autopilot_mode", 2}}, kAp, true},
        {"SET_AP_MASTER(-1)", {{"sim/cockpit/autopilot/autopilot_mode", 2}}, kAp, true},
        {"SET_AP_MASTER(0)", {{"sim/cockpit/autopilot/autopilot_mode", 0}}, kAp, true},
        {"SET_AP_ALT(8500)", {{"sim/cockpit2/autopilot/altitude_dial_ft", 8500}}, kAp, true},
        {"SET_AP_ALT_HOLD(0)", {{kState, 16384}}, kAp, true},
        {"SET_AP_ALT_HOLD(1)", {{kState, 16384}}, kAp, true},
        {"SET_AP_VS(-500)",
         {{"sim/cockpit2/autopilot/vvi_dial_fpm", -500}, {kState, 16}},
         kAp,
         true},
        {"SET_AP_HDG_HOLD()", {{kState, 2}}, kAp, true},
        {"SET_AP_HDG_HOLD(x)", {{kState, 2}}, kAp, true},
        {"SET_AP_APP_HOLD(1)", {{kState, 256}}, kAp, true},
        // Back course starts off: on presses its button, off finds nothing to do.
        {"SET_AP_REV_HOLD(7)", {}, kAp, true, {"sim/autopilot/back_course"}},
        {"SET_AP_REV_HOLD(0)", {}, kAp, true},
        {"SET_ALTIMETER(1013.25)",
         {{"sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 1013.25f / 33.86f}},
         kDefault,
         false},
        {"RESET_DRIFT()", {}, kDefault, false},
        {"GET_FPL_LIST()", {}, kConstant("n/a"), false},
        {"GET_FPL_DEMO()", {}, kConstant("n/a"), false},
        {"GET_FPL(3)", {}, kConstant("n/a"), false},
        {"GET_FPL_DEMO_LIST()", {}, kConstant("n/a"), false},
        {"TESTVARS()", {}, get_test_response, false},
    };
    // First pass: for each case, the writes, the commands, the record from the right snapshot and
    // a silent log.
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.query);
        SetUp();
        const std::string record =
            get_response(get_query_method(c.query), c.query, current, settings);
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(xphost::CommandsRun(), c.commands);
        EXPECT_EQ(record, c.record(c.refreshed ? Refreshed() : current));
        EXPECT_THAT(xphost::LogTexts(), IsEmpty());
    }
    // A request that may not write (HEAD) gets every method's usual record, and writes nothing.
    for (const MethodCase& c : cases) {
        SCOPED_TRACE("refused " + c.query);
        SetUp();
        // Even cases marked refreshed answer from current here, because nothing was written.
        EXPECT_EQ(get_response(get_query_method(c.query), c.query, current, settings,
                               WritePermission::Refused),
                  c.record(current));
        EXPECT_THAT(Writes(), IsEmpty());
        EXPECT_THAT(xphost::LogTexts(), IsEmpty());
    }
}

TEST_F(DispatchTest, ARefreshAfterAWriteShowsTheNewValuesAndPublishesThem) {
    const std::string record =
        get_response("SET_COM2", "SET_COM2(121500,118000)", current, settings);
    EXPECT_EQ(record, get_default_response(current) + ";121500;118000");
    // The refresh also publishes, so the published snapshot carries the new COM2 frequency.
    EXPECT_EQ(PublishedSnapshot().com2, 121500);
}

TEST_F(DispatchTest, TheAltimeterAnswerShowsTheSnapshotFromBeforeTheWrite) {
    // A different barometer value is set first so that the later read shows the write really
    // happened, while the answer still comes from current.
    xphost::SetFloat("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 30.5f);
    EXPECT_EQ(get_response("SET_ALTIMETER", "SET_ALTIMETER(1013.25)", current, settings),
              get_default_response(current));
    // 1013.25 / 33.86 is about 29.92469.
    EXPECT_FLOAT_EQ(xphost::GetFloat("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot"),
                    29.92469f);
}

TEST_F(DispatchTest, NumbersAreReadWithADecimalPointWhateverTheProcessLocale) {
    const ProcessLocale german(kDecimalCommaLocale);
    // Under a locale with a decimal comma, a locale-following parser would stop "1013.25" at the
    // point; the write must still be 1013.25 / 33.86.
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    get_response("SET_ALTIMETER", "SET_ALTIMETER(1013.25)", current, settings);
    EXPECT_THAT(Writes(),
                ElementsAre(Write{"sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot",
                                  1013.25f / 33.86f}));
}

struct BadCase {
    std::string query;
    RecordOf record;
};

TEST_F(DispatchTest, AbsentOrBadParametersWriteNothingAndAnswerTheUsualRecord) {
    // Cases cover too few parameters, empty fields, an encoded space, non-integers, values beyond
    // int range, a trailing space, infinity, and 1e39, which is beyond float range. Some methods
    // also refuse an extra parameter, as SET_AP_HDG(270,0) and SET_AP_REV_HOLD(1,1) show, though
    // SET_COM1 ignores a third.
    const BadCase cases[] = {
        {"SET_COM1(122800)", kDefaultAndCom2},
        {"SET_COM1()", kDefaultAndCom2},
        {"SET_COM1(122800,%20118000)", kDefaultAndCom2},
        {"SET_COM1(122800,,118000)", kDefaultAndCom2},
        {"SET_COM2(a,b)", kDefaultAndCom2},
        {"SET_NAV1(4294967296,1)", kNav},
        {"SET_NAV2(1.5,2)", kNav},
        {"SET_ADF(3500)", kNav},
        {"SET_SQUAWK()", kConstant("")},
        {"SET_SQUAWK(7000 )", kConstant("")},
        {"SET_OBS(90)", kHsi},
        {"SET_AP_HDG(270,0)", kHsi},
        {"SET_AP_HDG2()", kAp},
        {"SET_AP_MASTER(on)", kAp},
        {"SET_AP_ALT(2147483648)", kAp},
        {"SET_AP_ALT_HOLD(x)", kAp},
        {"SET_AP_VS(-500.5)", kAp},
        {"SET_AP_APP_HOLD()", kAp},
        {"SET_AP_REV_HOLD(1,1)", kAp},
        {"SET_ALTIMETER(inf)", kDefault},
        {"SET_ALTIMETER()", kDefault},
        {"SET_ALTIMETER(1e39)", kDefault},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.query);
        SetUp();
        EXPECT_EQ(get_response(get_query_method(c.query), c.query, current, settings),
                  c.record(current));
        EXPECT_THAT(Writes(), IsEmpty());
        // Each rejected query logs exactly one line naming the whole query.
        EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: bad parameters: " + c.query + "\n"));
    }
}

// A leading space before the number is accepted, although the bad-parameter cases refuse a
// trailing one.
TEST_F(DispatchTest, ExtraParametersAndMissingParenthesesAreTolerated) {
    const struct {
        std::string query;
        std::vector<Write> writes;
    } cases[] = {
        {"SET_COM1(122800,118000,5)",
         {{"sim/cockpit/radios/com1_freq_hz", 12280},
          {"sim/cockpit/radios/com1_stdby_freq_hz", 11800}}},
        {"SET_SQUAWK(7000", {{"sim/cockpit/radios/transponder_code", 7000}}},
        {"SET_SQUAWK( 7000)", {{"sim/cockpit/radios/transponder_code", 7000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        SetUp();
        get_response(get_query_method(c.query), c.query, current, settings);
        EXPECT_EQ(Writes(), c.writes);
    }
    SetUp();
    EXPECT_EQ(get_response("UPDCOCKPIT", "UPDCOCKPIT", current, settings), kCockpit(current));
    // With no parentheses, or with text after ")", the method still answers its usual record.
    EXPECT_EQ(get_response("UPDCOCKPIT", "UPDCOCKPIT()junk", current, settings), kCockpit(current));
}

TEST_F(DispatchTest, UnknownNamesAreLoggedAndAnsweredEmpty) {
    // Names are matched case-sensitively and are not percent-decoded; an empty name, or a space
    // before "(", matches nothing.
    const std::string queries[] = {"updcockpit()", "UPDCOCKPIT%28%29", "",
                                   "(1,2)",        "NOPE(1)",          "SET_COM1 (1,2)"};
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        SetUp();
        const std::string method = get_query_method(query);
        // An unknown method answers an empty string and writes nothing.
        EXPECT_EQ(get_response(method, query, current, settings), "");
        EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: unknown method: " + method + "\n"));
        EXPECT_THAT(Writes(), IsEmpty());
    }
}

TEST(Query, CutsMethodAndParameters) {
    const struct {
        // The method is the text before the first "(", and the parameters run from there to the
        // last ")", or to the end if there is none. With no "(" at all, both are the whole query,
        // as "SET_SQUAWK" shows; "((x))" gives an empty method and "(x)".
        std::string query, method, params;
    } cases[] = {
        {"SET_COM1(122800,118000)", "SET_COM1", "122800,118000"},
        {"UPDCOCKPIT()", "UPDCOCKPIT", ""},
        {"SET_SQUAWK(7000", "SET_SQUAWK", "7000"},
        {"A(b)c)", "A", "b)c"},
        {"SET_SQUAWK", "SET_SQUAWK", "SET_SQUAWK"},
        {")A(1", ")A", "1"},
        {"", "", ""},
        {"((x))", "", "(x)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_query_method(c.query), c.method) << c.query;
        EXPECT_EQ(qet_query_params(c.query), c.params) << c.query;
    }
}

TEST(Query, ReadsParametersByPosition) {
    // Parameters are picked by comma position: in "1,,2" index 0 gives 1 and index 2 gives 2,
    // while the empty field, an index past the end, empty text and a negative index each throw
    // ConversionError.
    EXPECT_EQ(get_query_param("1,,2", 0), 1);
    EXPECT_EQ(get_query_param("1,,2", 2), 2);
    EXPECT_THROW(get_query_param("1,,2", 1), ConversionError);
    EXPECT_THROW(get_query_param("1,,2", 3), ConversionError);
    EXPECT_THROW(get_query_param("", 0), ConversionError);
    EXPECT_THROW(get_query_param("1", -1), ConversionError);
    // The float reader follows the same positions and throws on "x".
    EXPECT_FLOAT_EQ(get_guery_paramf("29.92,x", 0), 29.92f);
    EXPECT_THROW(get_guery_paramf("29.92,x", 1), ConversionError);
}

}  // namespace
