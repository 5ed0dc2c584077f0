// The plugin uses the simulator as X-Plane 12 has it. The stand-in's catalog carries X-Plane
// 12.1's datarefs with their types and writability, and the host records every call that does not
// fit it: a lookup of a name X-Plane lacks, an accessor of another type than the dataref's, a write
// to a dataref X-Plane does not let plugins write. X-Plane answers each of those with 0 or nothing,
// silently, so the plugin must make none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "every_setter.h"
#include "host_with_datarefs.h"
#include "simlink/cockpit_setters.h"
#include "simlink/datarefs.h"
#include "simlink/flight_snapshot.h"
#include "xplm/host_control.h"

namespace {

using ::testing::IsEmpty;

class XPlaneConformance : public HostWithDatarefs {};

TEST_F(XPlaneConformance, LookupsRefreshAndSettersFitXPlanesDatarefs) {
    // The fixture has run BindDatarefs on a fresh host.
    FlightSnapshot snapshot;
    UpdateFlightVars(snapshot);
    RunEverySetter();
    SetApRev(0);  // back course cleared as well as armed

    EXPECT_THAT(xphost::Mismatches(), IsEmpty());
    ASSERT_FALSE(xphost::Journal().empty());
    for (const xphost::JournalEntry& entry : xphost::Journal()) {
        EXPECT_FALSE(entry.refused) << "a write X-Plane ignores: " << entry.path;
    }
}

}  // namespace
