#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "XPLMDataAccess.h"
#include "fresh_host.h"

namespace {

using xphost::DataType;

class DatarefReads : public FreshHost {};

// A per-engine read of a twin, as the plugin makes it: elements 0 and 1.
template <typename T>
void ExpectTwoEngines(int (*read)(XPLMDataRef, T*, int, int), XPLMDataRef handle,
                      const std::array<T, 2>& expected) {
    // Asks for exactly two elements from offset 0. The return is the count copied, so 2, not the
    // size of the array.
    std::array<T, 2> engines{};
    EXPECT_EQ(read(handle, engines.data(), 0, 2), 2);
    EXPECT_EQ(engines, expected);
}

// Every dataref of the catalog reads through its handle, with the accessor of its type, what the
// host holds.
TEST_F(DatarefReads, ReadsThroughTheHandleWhatTheHostHolds) {
    // The values are picked to show a conversion: a negative int, 12.75, which a float holds
    // exactly, and a double with more digits than a float keeps, so narrowing it would fail the
    // check.
    for (const std::string& path : xphost::DatarefPaths()) {
        SCOPED_TRACE(path);
        XPLMDataRef handle = XPLMFindDataRef(path.c_str());
        ASSERT_NE(handle, nullptr);
        switch (xphost::TypeOf(path)) {
            case DataType::Int:
                xphost::SetInt(path, -4242);
                EXPECT_EQ(XPLMGetDatai(handle), -4242);
                break;
            case DataType::Float:
                xphost::SetFloat(path, 12.75f);
                EXPECT_EQ(XPLMGetDataf(handle), 12.75f);
                break;
            case DataType::Double:
                xphost::SetDouble(path, -71.123456789012);
                EXPECT_EQ(XPLMGetDatad(handle), -71.123456789012);
                break;
            case DataType::IntArray:
                xphost::SetIntArray(path, {5, 2});
                ExpectTwoEngines<int>(XPLMGetDatavi, handle, {5, 2});
                break;
            case DataType::FloatArray:
                xphost::SetFloatArray(path, {2400.0f, 2350.5f});
                ExpectTwoEngines<float>(XPLMGetDatavf, handle, {2400.0f, 2350.5f});
                break;
            case DataType::Bytes: {
                xphost::SetBytes(path, "KJFK");
                // Every byte dataref must hold at least 40 bytes for all 40 asked to be copied;
                // the zero padding after KJFK ends the string.
                char id[40];
                EXPECT_EQ(XPLMGetDatab(handle, id, 0, sizeof id), 40);
                EXPECT_STREQ(id, "KJFK");
                break;
            }
        }
    }
    // Every read used its own type's accessor, so none may log a mismatch.
    EXPECT_TRUE(xphost::Mismatches().empty());
}

TEST_F(DatarefReads, HandleIsTheSameForTheSamePathAndSurvivesReset) {
    XPLMDataRef com1 = XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz");
    EXPECT_EQ(XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz"), com1);
    EXPECT_NE(XPLMFindDataRef("sim/cockpit/radios/com2_freq_hz"), com1);
    xphost::Reset();
    EXPECT_EQ(XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz"), com1);
}

TEST_F(DatarefReads, StartsAsATwinParkedWithTheAvionicsOn) {
    EXPECT_EQ(xphost::GetInt("sim/aircraft/engine/acf_num_engines"), 2);
    // All 16 elements of the engine type array start at 0.
    EXPECT_EQ(xphost::GetIntArray("sim/aircraft/prop/acf_en_type"), std::vector<int>(16, 0));
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/transponder_code"), 1200);
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/nav1_freq_hz"), 11030);
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/adf1_freq_hz"), 362);
    EXPECT_EQ(xphost::GetInt("sim/cockpit2/autopilot/autopilot_on"), 0);
    EXPECT_FLOAT_EQ(xphost::GetFloat("sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot"),
                    29.92f);
    EXPECT_EQ(xphost::GetFloat("sim/flightmodel/position/groundspeed"), 0.0f);
    EXPECT_GT(xphost::GetFloat("sim/time/hobbs_time"), 0.0f);
    EXPECT_EQ(xphost::GetAsText("sim/cockpit2/radios/indicators/nav1_nav_id"), "IBOS");
    // The byte dataref is 150 bytes: GetAsText shows only IBOS, GetBytes also the 146 zero bytes
    // after it.
    EXPECT_EQ(xphost::GetBytes("sim/cockpit2/radios/indicators/nav1_nav_id"),
              std::string("IBOS") + std::string(146, '\0'));
}

TEST_F(DatarefReads, ResetPutsStartingValuesBack) {
    xphost::SetInt("sim/cockpit/radios/com1_freq_hz", 1);
    xphost::SetBytes("sim/cockpit2/radios/indicators/nav1_nav_id", "XX");
    xphost::Reset();
    // 12190 is com1's starting value, put back over the 1 written above.
    EXPECT_EQ(xphost::GetInt("sim/cockpit/radios/com1_freq_hz"), 12190);
    EXPECT_EQ(xphost::GetAsText("sim/cockpit2/radios/indicators/nav1_nav_id"), "IBOS");
}

TEST_F(DatarefReads, UnknownPathsGiveNullHandles) {
    // An empty path, an unknown one, a trailing slash, other case and a prefix of a real path.
    for (const char* path : {"", "sim/does/not/exist", "sim/cockpit/radios/com1_freq_hz/",
                             "SIM/COCKPIT/RADIOS/COM1_FREQ_HZ", "sim/cockpit/radios/com1_freq"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(XPLMFindDataRef(path), nullptr);
        EXPECT_FALSE(xphost::HasDataref(path));
    }
    EXPECT_EQ(XPLMFindDataRef(nullptr), nullptr);
    const std::vector<std::string> mismatches = xphost::Mismatches();
    // There are five entries for six lookups. Entry 1 is the second path, so each unknown path
    // logs once, in order, and the null path logs nothing.
    EXPECT_EQ(mismatches.size(), 5u);
    EXPECT_EQ(mismatches[1], "XPLMFindDataRef of unknown sim/does/not/exist");
}

// A null handle and a pointer the host never handed out are read alike: 0, buffers untouched.
TEST_F(DatarefReads, HandlesTheHostDidNotGiveReadAsZero) {
    int foreign = 77;
    // A pointer one byte into a real handle is not that handle.
    char* inside = static_cast<char*>(XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz")) + 1;
    for (XPLMDataRef handle :
         {static_cast<XPLMDataRef>(nullptr), static_cast<XPLMDataRef>(&foreign),
          static_cast<XPLMDataRef>(inside)}) {
        EXPECT_EQ(XPLMGetDatai(handle), 0);
        EXPECT_EQ(XPLMGetDataf(handle), 0.0f);
        EXPECT_EQ(XPLMGetDatad(handle), 0.0);
        std::array<int, 4> ints{-1, -1, -1, -1};
        EXPECT_EQ(XPLMGetDatavi(handle, ints.data(), 0, 4), 0);
        // With a null buffer and max 0, a real handle returns its size; these handles return 0.
        EXPECT_EQ(XPLMGetDatavi(handle, nullptr, 0, 0), 0);
        EXPECT_EQ(ints, (std::array<int, 4>{-1, -1, -1, -1}));
        std::array<float, 4> floats{-1.0f, -1.0f, -1.0f, -1.0f};
        EXPECT_EQ(XPLMGetDatavf(handle, floats.data(), 0, 4), 0);
        EXPECT_EQ(XPLMGetDatavf(handle, nullptr, 0, 0), 0);
        EXPECT_EQ(floats, (std::array<float, 4>{-1.0f, -1.0f, -1.0f, -1.0f}));
        char bytes[4] = {'a', 'b', 'c', '\0'};
        EXPECT_EQ(XPLMGetDatab(handle, bytes, 0, 4), 0);
        EXPECT_EQ(XPLMGetDatab(handle, nullptr, 0, 0), 0);
        EXPECT_STREQ(bytes, "abc");
    }
    EXPECT_EQ(foreign, 77);
    EXPECT_TRUE(xphost::Mismatches().empty()) << "no dataref, so no type to mismatch";
}

TEST_F(DatarefReads, ReadOfAnotherTypeGivesZero) {
    XPLMDataRef int_ref = XPLMFindDataRef("sim/cockpit/radios/com1_freq_hz");
    XPLMDataRef float_ref = XPLMFindDataRef("sim/cockpit/radios/nav1_obs_degm");
    XPLMDataRef double_ref = XPLMFindDataRef("sim/flightmodel/position/latitude");
    XPLMDataRef ints_ref = XPLMFindDataRef("sim/aircraft/prop/acf_en_type");
    XPLMDataRef floats_ref = XPLMFindDataRef("sim/cockpit2/engine/indicators/MPR_in_hg");
    XPLMDataRef bytes_ref = XPLMFindDataRef("sim/cockpit2/radios/indicators/nav1_nav_id");
    // Whatever the aircraft: an engine type read as a plain int is 0 in X-Plane 12.
    xphost::SetIntArray("sim/aircraft/prop/acf_en_type", {5, 5});

    // Each loop leaves out the handle whose type matches the accessor, so every read is of another
    // type.
    for (XPLMDataRef handle : {float_ref, double_ref, ints_ref, floats_ref, bytes_ref}) {
        EXPECT_EQ(XPLMGetDatai(handle), 0);
    }
    for (XPLMDataRef handle : {int_ref, double_ref, ints_ref, floats_ref, bytes_ref}) {
        EXPECT_EQ(XPLMGetDataf(handle), 0.0f);
    }
    for (XPLMDataRef handle : {int_ref, float_ref, ints_ref, floats_ref, bytes_ref}) {
        EXPECT_EQ(XPLMGetDatad(handle), 0.0);
    }
    for (XPLMDataRef handle : {int_ref, float_ref, double_ref, floats_ref, bytes_ref}) {
        int ints[2] = {-1, -1};
        EXPECT_EQ(XPLMGetDatavi(handle, nullptr, 0, 0), 0);
        // Even the size query with a null buffer gives 0 on another type, and the buffer stays as
        // it was.
        EXPECT_EQ(XPLMGetDatavi(handle, ints, 0, 2), 0);
        EXPECT_EQ(ints[0], -1);
    }
    for (XPLMDataRef handle : {int_ref, float_ref, double_ref, ints_ref, bytes_ref}) {
        float floats[2] = {-1.0f, -1.0f};
        EXPECT_EQ(XPLMGetDatavf(handle, nullptr, 0, 0), 0);
        EXPECT_EQ(XPLMGetDatavf(handle, floats, 0, 2), 0);
        EXPECT_EQ(floats[0], -1.0f);
    }
    for (XPLMDataRef handle : {int_ref, float_ref, double_ref, ints_ref, floats_ref}) {
        char bytes[2] = {'z', '\0'};
        EXPECT_EQ(XPLMGetDatab(handle, nullptr, 0, 0), 0);
        EXPECT_EQ(XPLMGetDatab(handle, bytes, 0, 2), 0);
        EXPECT_EQ(bytes[0], 'z');
    }

    // Every accessor on each of the five other types, each kept once however often it recurs.
    XPLMGetDatai(ints_ref);
    // 30 is six accessors times five other types. The first loop reads the float, double and then
    // int-array handles, so entry 2 is XPLMGetDatai on the int array. The last loop ends on the
    // float array.
    const std::vector<std::string> mismatches = xphost::Mismatches();
    EXPECT_EQ(mismatches.size(), 30u);
    EXPECT_EQ(mismatches[2], "XPLMGetDatai on sim/aircraft/prop/acf_en_type (int[16])");
    EXPECT_EQ(mismatches.back(),
              "XPLMGetDatab on sim/cockpit2/engine/indicators/MPR_in_hg (float[16])");
}

// An array read: offset and max as the caller gives them, and the count it must copy.
struct ArrayRead {
    // First element to read.
    int offset;
    // Most elements the caller takes; zero or negative copies nothing.
    int max;
    // Count the read must return and copy.
    int copied;
};

// Cases for an array of size elements. For 16: offset 0 with max 26 copies 16, offset 13 with max
// 3 copies 3, and offset 15 with max 5 copies 1.
std::vector<ArrayRead> ArrayReads(int size) {
    return {
        {0, size + 10, size},  // more asked than there is: the whole array
        {0, 2, 2},             // the plugin's per-engine read
        {3, 4, 4},             // from the middle
        {size - 3, 3, 3},      // up to the last element
        {size - 1, 5, 1},      // a max past the end is cut to the end
        {0, 0, 0},             // nothing asked
        {0, -2, 0},            // a negative max copies nothing
    };
}

// Checks reads of an array holding 1, 2, 3, ... through `read`: what is copied, and that nothing
// is written beyond the count or for an offset outside the array.
template <typename T, typename Read>
void CheckArrayReads(int size, Read read) {
    for (const ArrayRead& c : ArrayReads(size)) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " max " + std::to_string(c.max));
        // One element longer than the array and filled with 99, so a write past the count shows at
        // index copied.
        std::vector<T> buffer(static_cast<std::size_t>(size) + 1, T(99));
        ASSERT_EQ(read(buffer.data(), c.offset, c.max), c.copied);
        for (int i = 0; i < c.copied; ++i) {
            // The array holds 1, 2, 3, ..., so element i read from offset holds offset + i + 1.
            EXPECT_EQ(buffer[i], T(c.offset + i + 1)) << "element " << i;
        }
        EXPECT_EQ(buffer[c.copied], T(99)) << "written past the count";
    }
    // Offsets at or past the end, and negative ones, copy nothing even with room for one element.
    for (int offset : {size, size + 1, -1, -1000}) {
        T sentinel = T(99);
        EXPECT_EQ(read(&sentinel, offset, 1), 0) << "offset " << offset;
        EXPECT_EQ(sentinel, T(99));
    }
    // A null buffer asks for the size: the array's full count whatever the offset and max, 16 or
    // 150 here.
    EXPECT_EQ(read(nullptr, 0, 0), size);
    EXPECT_EQ(read(nullptr, 5, 1), size);
}

// An int or float array of X-Plane's 16 elements holding 1, 2, 3, ..., read through the SDK.
template <typename T>
void CheckSixteenElementReads(const char* path,
                              void (*set)(const std::string&, const std::vector<T>&),
                              int (*read)(XPLMDataRef, T*, int, int)) {
    SCOPED_TRACE(path);
    std::vector<T> values;
    for (int i = 1; i <= 16; ++i) {
        values.push_back(T(i));
    }
    set(path, values);
    XPLMDataRef handle = XPLMFindDataRef(path);
    // The lambda binds the handle and accessor, so CheckArrayReads can call any read with the same
    // three arguments.
    CheckArrayReads<T>(
        16, [handle, read](T* out, int offset, int max) { return read(handle, out, offset, max); });
}

TEST_F(DatarefReads, IntAndFloatArrayReadsCopyAtMostMaxFromOffset) {
    CheckSixteenElementReads<int>("sim/aircraft/prop/acf_en_type", xphost::SetIntArray,
                                  XPLMGetDatavi);
    CheckSixteenElementReads<float>("sim/cockpit2/engine/indicators/prop_speed_rpm",
                                    xphost::SetFloatArray, XPLMGetDatavf);
}

TEST_F(DatarefReads, ByteReadsCopyAtMostMaxFromOffset) {
    const char* path = "sim/cockpit2/radios/indicators/adf2_nav_id";
    // Bytes 1 to 150, each fitting an unsigned char, so byte i reads back as i + 1.
    std::string bytes(150, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i + 1);
    }
    xphost::SetBytes(path, bytes);
    XPLMDataRef handle = XPLMFindDataRef(path);
    CheckArrayReads<unsigned char>(150, [handle](unsigned char* out, int offset, int max) {
        return XPLMGetDatab(handle, out, offset, max);
    });
}

// Identifiers may fill the plugin's whole 40-byte buffer, without a terminator.
TEST_F(DatarefReads, ByteReadCopiesAFullIdentifierWithoutTerminator) {
    const char* path = "sim/cockpit2/radios/indicators/nav2_nav_id";
    xphost::SetBytes(path, std::string(150, 'Q'));
    // 40 bytes for the identifier and a 41st holding #, to catch a terminator written after them.
    char id[41];
    id[40] = '#';
    EXPECT_EQ(XPLMGetDatab(XPLMFindDataRef(path), id, 0, 40), 40);
    EXPECT_EQ(std::string(id, 41), std::string(40, 'Q') + "#");
}

}  // namespace
