// The response records byte for byte: hand-checked golden records for an empty and a flying
// snapshot, item counts, the cockpit record's computed items, out-of-range floats in integer
// fields, 40-byte identifiers and a decimal-comma process locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "flight_snapshots.h"
#include "host_with_datarefs.h"
#include "process_locale.h"
#include "protocol/records.h"
#include "record_items.h"
#include "simlink/flight_snapshot.h"

namespace {

// Divisor for the cockpit rotor item: TwinInFlight's first rotor at 1700 gives 1700 / 530 =
// 3.2075..., printed as "3.21".
constexpr float kDefaultR22DesignRpm = 530.0f;

// Binds the design rpm so the two-argument cockpit builder fits Golden's one-argument build
// pointer and sits in kGolden with the other builders.
std::string CockpitRecord(const FlightSnapshot& s) {
    return get_cockpit_response(s, kDefaultR22DesignRpm);
}

// One row per record builder: its name for failure messages, the builder, its item count, and its
// exact text for a value-initialized snapshot and for TwinInFlight.
struct Golden {
    const char* builder;
    std::string (*build)(const FlightSnapshot&);
    std::size_t items;
    const char* zero;  // FlightSnapshot{}
    const char* twin;  // TwinInFlight()
};

// Items are separated by ';', and an empty identifier leaves an empty item, as ";;" between SEA
// and BF. The ap record ends with two values joined by ',' ("2,1"), which count as one of its 26
// items, while the radio record prints the same pair as two items. Widths differ by record: ADF
// frequencies are five digits in nav and radio, but unpadded in hsi and cockpit.
const Golden kGolden[] = {
    {"get_default_response", get_default_response, 14,
     "0.000000;0.000000;0.000000;0;0;0;0;0;0;0;0;0;0;0",
     "47.449889;-122.311700;4523.456000;142;151;-700;0;-15;271;0;122800;118000;12;245"},
    {"get_nav_response", get_nav_response, 26,
     "0.000000;0.000000;0.000000;0;0;0;0;0;0;0;0;0;0;0"
     ";0;0;0;0;00000;00000;0.00;0.00;0.00;0.00;0.00;0.00",
     "47.449889;-122.311700;4523.456000;142;151;-700;0;-15;271;0;122800;118000;12;245"
     ";110300;111700;114700;113900;03620;02600;12.35;148.99;300.00;0.12;-4.00;45.00"},
    {"get_ap_response", get_ap_response, 26,
     "0.000000;0.000000;0.000000;0;0;0;0;0;0;0;0;0;0;0"
     ";0;0;0;0;0;0;0;0;0;0;0;0,0",
     "47.449889;-122.311700;4523.456000;142;151;-700;0;-15;271;0;122800;118000;12;245"
     ";1;1;1;8500;1;-500;2;270;1;0;0;2,1"},
    {"get_radio_response", get_radio_response, 34,
     "0;0;0;0;0;;;;;0;0;0;0;00000;00000;0.00;0.00;0.00;0.00;0.00;0.00"
     ";0;0;0;0;0;0;0;0;0;0;0;0;0",
     "122800;118000;121500;119100;421;0123456789ABCDEFGHIJ0123456789abcdefghij;SEA;;BF"
     ";110300;111700;114700;113900;03620;02600;12.35;148.99;300.00;0.12;-4.00;45.00"
     ";1;1;1;8500;1;-500;2;270;1;0;0;2;1"},
    {"get_hsi_response", get_hsi_response, 49,
     "0.000000;0.000000;0.000000;0;0;0;0;0;0;0;0;0;0;0"
     ";0;0;0;0;0;0;0.00;0.00;0.00;0.00;0.00;0.00"
     ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;",
     "47.449889;-122.311700;4523.456000;142;151;-700;0;-15;271;0;122800;118000;12;245"
     ";110300;111700;114700;113900;3620;2600;12.35;148.99;300.00;0.12;-4.00;45.00"
     ";312;-45;3;-1;0;1;163;1;164;187;25;-50;0;340;2;338;1;0;270"
     ";0123456789ABCDEFGHIJ0123456789abcdefghij;SEA;;BF"},
    {"get_cockpit_response", CockpitRecord, 62,
     "0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0;0;0.00"
     ";0;0;0;0;0;0;0.00;0.00;0.00;0.00;0.00;0.00"
     ";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;"
     ";0.00;0.00;0.00;0.00;0;0;;0.00;0.00;;0.00;;;",
     "4523.46;142.90;-700.90;-0.50;-15.75;271.60;-3.50;1.00;1013.09;1009.60;4525;0;270.50"
     ";110300;111700;114700;113900;3620;2600;12.35;148.99;300.00;0.12;-4.00;45.00"
     ";312;-45;3;-1;0;1;163;1;164;187;25;-50;0;340;2;338;1;0;270"
     ";0123456789ABCDEFGHIJ0123456789abcdefghij;SEA;;BF"
     ";1700.00;1259.90;1650.50;1259.90;2;8;;0.97;24.56;;3.21;;;"},
};

// The builders read only the snapshot they are given; the host is reset so that each test starts
// from the same simulator, as the plugin's other tests do.
class RecordsTest : public HostWithDatarefs {};

// On a value-initialized snapshot, floats print as 0.000000 or 0.00 depending on the record,
// integer items print as 0, and identifiers print as empty items.
TEST_F(RecordsTest, ZeroSnapshotGivesTheGoldenRecords) {
    const FlightSnapshot zero{};
    for (const Golden& golden : kGolden) {
        EXPECT_EQ(golden.build(zero), golden.zero) << golden.builder;
    }
}

// TwinInFlight's values sit where rounding, truncation or swapped fields would change the text.
TEST_F(RecordsTest, TwinInFlightGivesTheGoldenRecords) {
    const FlightSnapshot twin = TwinInFlight();
    for (const Golden& golden : kGolden) {
        EXPECT_EQ(golden.build(twin), golden.twin) << golden.builder;
    }
}

// Checked for both snapshots, so a dropped or doubled separator shows up even where items are
// empty.
TEST_F(RecordsTest, EveryRecordHasItsItemCount) {
    for (const FlightSnapshot& snapshot : {FlightSnapshot{}, TwinInFlight()}) {
        for (const Golden& golden : kGolden) {
            EXPECT_EQ(Items(golden.build(snapshot)).size(), golden.items) << golden.builder;
        }
    }
}

// Checks that the nav, ap and hsi records begin with the default record and a ';', using compare
// at position zero. Radio and cockpit are left out because they start with other items: radio with
// COM1, cockpit with altitude to two decimals.
TEST_F(RecordsTest, CompositeRecordsStartWithExactlyTheDefaultRecord) {
    for (const FlightSnapshot& snapshot : {FlightSnapshot{}, TwinInFlight()}) {
        const std::string head = get_default_response(snapshot) + ";";
        for (auto build : {get_nav_response, get_ap_response, get_hsi_response}) {
            const std::string record = build(snapshot);
            EXPECT_EQ(record.compare(0, head.size(), head), 0) << record;
        }
    }
}

// Item 51 is the second engine's rpm, printed only when engine_count is above one and "0.00"
// otherwise. Item 53 prints engine_count as stored, negative values included, and item 49 prints
// the first engine's rpm in every case.
TEST_F(RecordsTest, CockpitPrintsTheSecondEngineOnlyForMoreThanOneEngine) {
    struct Case {
        int engine_count;
        const char* item51;
    };
    const Case cases[] = {{-1, "0.00"}, {0, "0.00"}, {1, "0.00"}, {2, "1650.50"}, {16, "1650.50"}};
    for (const Case& c : cases) {
        FlightSnapshot s = TwinInFlight();
        s.engine_count = c.engine_count;
        const std::string record = get_cockpit_response(s, kDefaultR22DesignRpm);
        EXPECT_EQ(Item(record, 51), c.item51) << "engine_count " << c.engine_count;
        EXPECT_EQ(Item(record, 53), std::to_string(c.engine_count));
        EXPECT_EQ(Item(record, 49), "1700.00") << "the first engine is always printed";
    }
}

// Item 59 is eng_rotor_rpm[0] over the design rpm with two decimals, so 530 / 265 prints "2.00". A
// zero divisor gives an infinity with the same sign as the rotor speed.
TEST_F(RecordsTest, CockpitRotorItemIsTheRotorSpeedOverTheR22DesignRpm) {
    struct Case {
        float rotor_rpm;
        float r22_prop_design_rpm;
        const char* item59;
    };
    const Case cases[] = {
        {530.0f, 530.0f, "1.00"}, {530.0f, 265.0f, "2.00"}, {1700.0f, 530.0f, "3.21"},
        {0.0f, 530.0f, "0.00"},   {530.0f, 0.0f, "inf"},    {-530.0f, 0.0f, "-inf"},
    };
    for (const Case& c : cases) {
        FlightSnapshot s;
        s.eng_rotor_rpm[0] = c.rotor_rpm;
        s.eng_rotor_rpm[1] = 9999.0f;  // the second rotor never counts
        EXPECT_EQ(Item(get_cockpit_response(s, c.r22_prop_design_rpm), 59), c.item59)
            << c.rotor_rpm << " / " << c.r22_prop_design_rpm;
    }
}

// The zero snapshot's rotor speed over a zero design rpm gives NaN in item 59.
TEST_F(RecordsTest, CockpitRotorItemOfZeroOverZeroIsPrintedAsNan) {
    const FlightSnapshot zero{};
    // 0.0f / 0.0f is the processor's default NaN, whose sign printf shows on x86.
    EXPECT_THAT(Item(get_cockpit_response(zero, 0.0f), 59),
                ::testing::AnyOf(::testing::Eq("nan"), ::testing::Eq("-nan")));
}

// Item 56 is eng_N1_percent[0] / 100 with two decimals. The second engine is set to 50 so that
// reading the wrong engine would show "0.50".
TEST_F(RecordsTest, CockpitN1ItemIsAFractionDividedInDoublePrecision) {
    struct Case {
        float n1_percent;
        const char* item56;
    };
    // 97.5f / 100.0f in single precision would round up to "0.98".
    const Case cases[] = {{95.0f, "0.95"}, {97.5f, "0.97"}, {100.0f, "1.00"}, {0.0f, "0.00"}};
    for (const Case& c : cases) {
        FlightSnapshot s;
        s.eng_N1_percent[0] = c.n1_percent;
        s.eng_N1_percent[1] = 50.0f;
        EXPECT_EQ(Item(get_cockpit_response(s, kDefaultR22DesignRpm), 56), c.item56)
            << c.n1_percent;
    }
}

// Item 4 is airspeed as an int: truncated toward zero, NaN of either sign printed as 0, and values
// beyond the int range clamped. 2^31 itself is one past INT_MAX and clamps, while -2^31 is exactly
// INT_MIN and prints unchanged.
TEST_F(RecordsTest, IntegerFieldsTruncateTowardZeroAndClampOutsideTheIntRange) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float airspeed;
        const char* item4;
    };
    const Case cases[] = {
        {99.9f, "99"},
        {-2.9f, "-2"},
        {-0.5f, "0"},
        {kNan, "0"},
        {-kNan, "0"},
        {kInf, "2147483647"},
        {-kInf, "-2147483648"},
        {1e10f, "2147483647"},
        {-1e10f, "-2147483648"},
        {2147483520.0f, "2147483520"},  // the largest float below 2^31 still fits
        {2147483648.0f, "2147483647"},
        {-2147483648.0f, "-2147483648"},
    };
    for (const Case& c : cases) {
        FlightSnapshot s;
        s.airspeed = c.airspeed;
        EXPECT_EQ(Item(get_default_response(s), 4), c.item4) << c.airspeed;
    }
}

// Each record's integer conversion is checked: ap item 18 and radio item 25 are ap_alt_value, hsi
// item 27 and cockpit item 26 are adf1_relative_bearing, and cockpit item 11 is altimeter_reading.
TEST_F(RecordsTest, NanInAnIntegerFieldPrintsZeroInEveryRecord) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    FlightSnapshot s = TwinInFlight();
    s.ap_alt_value = kNan;
    s.adf1_relative_bearing = kNan;
    s.altimeter_reading = kNan;
    EXPECT_EQ(Item(get_ap_response(s), 18), "0");
    EXPECT_EQ(Item(get_radio_response(s), 25), "0");
    EXPECT_EQ(Item(get_hsi_response(s), 27), "0");
    EXPECT_EQ(Item(get_cockpit_response(s, kDefaultR22DesignRpm), 11), "0");
    EXPECT_EQ(Item(get_cockpit_response(s, kDefaultR22DesignRpm), 26), "0");
}

TEST_F(RecordsTest, FullIdentifiersPrintExactlyTheirFortyBytes) {
    // Every identifier full and the float after them without a zero byte: a read past any buffer
    // would add characters to an item.
    FlightSnapshot s = TwinInFlight();
    // A different letter in each buffer also shows whether two identifiers swap places.
    std::memset(s.nav1_id, 'N', kIdentifierBytes);
    std::memset(s.nav2_id, 'V', kIdentifierBytes);
    std::memset(s.adf1_id, 'A', kIdentifierBytes);
    std::memset(s.adf2_id, 'D', kIdentifierBytes);
    s.adf1_relative_bearing = 1.1f;
    const std::string n(kIdentifierBytes, 'N'), v(kIdentifierBytes, 'V'), a(kIdentifierBytes, 'A'),
        d(kIdentifierBytes, 'D');
    const std::string radio = get_radio_response(s);
    const std::string hsi = get_hsi_response(s);
    const std::string cockpit = get_cockpit_response(s, kDefaultR22DesignRpm);
    // The identifiers come after 5 items in radio, 45 in hsi and 44 in cockpit.
    EXPECT_EQ(
        std::vector<std::string>({Item(radio, 6), Item(radio, 7), Item(radio, 8), Item(radio, 9)}),
        std::vector<std::string>({n, v, a, d}));
    EXPECT_EQ(
        std::vector<std::string>({Item(hsi, 46), Item(hsi, 47), Item(hsi, 48), Item(hsi, 49)}),
        std::vector<std::string>({n, v, a, d}));
    EXPECT_EQ(std::vector<std::string>(
                  {Item(cockpit, 45), Item(cockpit, 46), Item(cockpit, 47), Item(cockpit, 48)}),
              std::vector<std::string>({n, v, a, d}));
}

TEST_F(RecordsTest, DecimalCommaLocaleStillPrintsDecimalPoints) {
    ProcessLocale german(kDecimalCommaLocale);
    // The locale may be absent on a machine, so the test skips instead of failing.
    if (!german.active()) {
        GTEST_SKIP() << "locale " << kDecimalCommaLocale << " is not installed (CI generates it)";
    }
    char plain[16];
    // A plain printf of 1.5 must show a comma, which proves the locale took effect before the
    // builders are checked against goldens that use decimal points.
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    ASSERT_STREQ(plain, "1,50") << "the locale does not use a decimal comma";

    // The TwinInFlight goldens apply unchanged, so every builder must print '.' whatever the
    // process locale is.
    const FlightSnapshot twin = TwinInFlight();
    for (const Golden& golden : kGolden) {
        EXPECT_EQ(golden.build(twin), golden.twin) << golden.builder;
    }
}

}  // namespace
