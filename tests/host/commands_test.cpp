#include <string>
#include <vector>

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "fresh_host.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kBackCourse[] = "sim/autopilot/back_course";
constexpr char kBackCourseStatus[] = "sim/cockpit2/autopilot/backcourse_status";

class Commands : public FreshHost {};

TEST_F(Commands, FindsXPlanesAutopilotCommandsByTheirExactName) {
    XPLMCommandRef heading = XPLMFindCommand("sim/autopilot/heading");
    XPLMCommandRef back_course = XPLMFindCommand(kBackCourse);
    EXPECT_NE(heading, nullptr);
    EXPECT_NE(back_course, nullptr);
    EXPECT_NE(heading, back_course);
    EXPECT_EQ(XPLMFindCommand("sim/autopilot/heading"), heading);
    // The handle survives Reset: a lookup after it gives the same pointer.
    xphost::Reset();
    EXPECT_EQ(XPLMFindCommand(kBackCourse), back_course);
    // Near misses by suffix, truncation, trailing slash, case and emptiness all miss, so matching
    // is exact.
    for (const char* unknown : {"sim/autopilot/heading_up", "sim/autopilot/headin",
                                "sim/autopilot/back_course/", "SIM/AUTOPILOT/BACK_COURSE", ""}) {
        EXPECT_EQ(XPLMFindCommand(unknown), nullptr) << unknown;
    }
    EXPECT_EQ(XPLMFindCommand(nullptr), nullptr);
    // Each unknown lookup is logged as a mismatch in order, and heading_up was the first of them.
    EXPECT_EQ(xphost::Mismatches().front(), "XPLMFindCommand of unknown sim/autopilot/heading_up");
}

// Back course arms from off and goes off from armed or captured, as its button does.
TEST_F(Commands, BackCourseTogglesTheBackCourseStatus) {
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}};
    XPLMCommandRef back_course = XPLMFindCommand(kBackCourse);
    for (const auto& c : cases) {
        // The status is set before each run, so no case depends on the one before it.
        xphost::SetInt(kBackCourseStatus, c.before);
        XPLMCommandOnce(back_course);
        EXPECT_EQ(xphost::GetInt(kBackCourseStatus), c.after) << "from " << c.before;
    }
}

TEST_F(Commands, EveryRunIsRecordedAndObservedButNotJournaled) {
    Texts observed;
    xphost::OnCommand([&observed](const std::string& name) { observed.push_back(name); });
    XPLMCommandOnce(XPLMFindCommand(kBackCourse));
    XPLMCommandOnce(XPLMFindCommand("sim/autopilot/heading"));
    XPLMCommandOnce(XPLMFindCommand(kBackCourse));

    const Texts expected{kBackCourse, "sim/autopilot/heading", kBackCourse};
    EXPECT_EQ(xphost::CommandsRun(), expected);
    EXPECT_EQ(observed, expected);
    // Two back course runs from 0 go from 0 to 1 and back to 0.
    EXPECT_EQ(xphost::GetInt(kBackCourseStatus), 0);
    EXPECT_TRUE(xphost::Journal().empty()) << "a command is not a write";

    xphost::ClearCommandsRun();
    EXPECT_EQ(xphost::CommandsRun(), Texts{});
    XPLMCommandOnce(XPLMFindCommand(kBackCourse));
    xphost::Reset();
    EXPECT_EQ(xphost::CommandsRun(), Texts{});
}

// A null handle, a pointer the host never handed out and a dataref's handle run nothing.
TEST_F(Commands, HandlesTheHostDidNotGiveRunNothing) {
    int foreign = 0;
    // A pointer one byte into a real handle: only the exact pointer counts as that handle.
    char* inside = static_cast<char*>(XPLMFindCommand(kBackCourse)) + 1;
    for (XPLMCommandRef handle :
         {static_cast<XPLMCommandRef>(nullptr), static_cast<XPLMCommandRef>(&foreign),
          static_cast<XPLMCommandRef>(inside), XPLMFindDataRef(kBackCourseStatus)}) {
        XPLMCommandOnce(handle);
    }
    EXPECT_EQ(xphost::CommandsRun(), Texts{});
    EXPECT_EQ(xphost::GetInt(kBackCourseStatus), 0);
}

}  // namespace
