/*
 * Answers protocol requests from one constant table: each entry names the parameters to read, the
 * cockpit setter to run, if any, and the record to answer with. get_response builds read-only
 * answers straight from the caller's snapshot. For a write it converts every parameter first,
 * hands the setter to the main thread through MainThreadWork, waits up to kWriteWait, and then
 * builds the record from the published snapshot when the entry asks for a refresh.
 * IsReadOnlyMethod and IsWriteMethod split the table by whether an entry has an action.
 */
#include "protocol/dispatch.h"

#include "protocol/query.h"
#include "protocol/record_fields.h"
#include "protocol/records.h"
#include "protocol/test_variables.h"
#include "simlink/cockpit_setters.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"
#include "support/text.h"

namespace {

// What a method reads from its parameter list. WholeInt reads the whole list as one int,
// without splitting.
enum class Reads { Nothing, TwoInts, OneInt, OneFloat, WholeInt };

// The record a method answers with; each value is one case of BuildRecord.
enum class Record {
    Cockpit,
    Default,
    DefaultAndCom2,
    UpdTest,
    UpdMap,
    UpdMapHd,
    Nav,
    Ap,
    Radio,
    Hsi,
    Empty,
    NotAvailable,
    TestVars,
};

// The converted parameters; ReadParams fills only the fields its Reads value names, and the rest
// stay 0.
struct Params {
    // For the frequency setters p0 and p1 are divided by ten with integer division, so 12345
    // becomes 1234 and the last digit is dropped; SET_ADF divides only p0.
    int p0 = 0;
    int p1 = 0;
    float p0f = 0;
    // v belongs to WholeInt and p0f to OneFloat; each setter reads only the field its entry's
    // Reads fills.
    int v = 0;
};

struct Method {
    const char* name;
    Reads reads;
    void (*action)(const Params&);  // null: the method only reads
    bool refresh;                   // the record shows the simulator after the write
    Record record;
};

// Frequencies arrive in the records' unit, ten times the simulator's.
constexpr Method kMethods[] = {
    {"UPDCOCKPIT", Reads::Nothing, nullptr, false, Record::Cockpit},
    {"TESTCONN", Reads::Nothing, nullptr, false, Record::Default},
    {"TESTCON", Reads::Nothing, nullptr, false, Record::Default},
    {"USRCONN", Reads::Nothing, nullptr, false, Record::DefaultAndCom2},
    {"UPDCOMM", Reads::Nothing, nullptr, false, Record::DefaultAndCom2},
    {"UPDTEST", Reads::Nothing, nullptr, false, Record::UpdTest},
    {"UPDMAP", Reads::Nothing, nullptr, false, Record::UpdMap},
    {"UPDMAPHD", Reads::Nothing, nullptr, false, Record::UpdMapHd},
    {"SET_COM1", Reads::TwoInts, [](const Params& p) { SetCom1(p.p0 / 10, p.p1 / 10); }, true,
     Record::DefaultAndCom2},
    {"SET_COM2", Reads::TwoInts, [](const Params& p) { SetCom2(p.p0 / 10, p.p1 / 10); }, true,
     Record::DefaultAndCom2},
    {"UPDNAV", Reads::Nothing, nullptr, false, Record::Nav},
    {"NAVCONN", Reads::Nothing, nullptr, false, Record::Nav},
    {"SET_NAV1", Reads::TwoInts, [](const Params& p) { SetNav1(p.p0 / 10, p.p1 / 10); }, true,
     Record::Nav},
    {"SET_NAV2", Reads::TwoInts, [](const Params& p) { SetNav2(p.p0 / 10, p.p1 / 10); }, true,
     Record::Nav},
    {"SET_ADF", Reads::TwoInts, [](const Params& p) { SetAdf(p.p0 / 10, p.p1); }, true,
     Record::Nav},
    {"UPDAP", Reads::Nothing, nullptr, false, Record::Ap},
    {"APCONN", Reads::Nothing, nullptr, false, Record::Ap},
    {"UPDRADIOHD", Reads::Nothing, nullptr, false, Record::Radio},
    {"UPDHSI", Reads::Nothing, nullptr, false, Record::Hsi},
    {"SET_SQUAWK", Reads::OneInt, [](const Params& p) { SetSquawk(p.p0); }, false, Record::Empty},
    {"SET_OBS", Reads::TwoInts, [](const Params& p) { SetObs(p.p0, p.p1); }, true, Record::Hsi},
    {"SET_AP_HDG", Reads::WholeInt, [](const Params& p) { SetApHeading(p.v); }, true, Record::Hsi},
    {"SET_AP_HDG2", Reads::WholeInt, [](const Params& p) { SetApHeading(p.v); }, true, Record::Ap},
    {"SET_AP_MASTER", Reads::WholeInt, [](const Params& p) { SetApMaster(p.v); }, true, Record::Ap},
    {"SET_AP_ALT", Reads::WholeInt, [](const Params& p) { SetApAlt(p.v); }, true, Record::Ap},
    {"SET_AP_ALT_HOLD", Reads::WholeInt, [](const Params& p) { SetApAltLock(p.v); }, true,
     Record::Ap},
    {"SET_AP_VS", Reads::WholeInt, [](const Params& p) { SetApVs(p.v); }, true, Record::Ap},
    {"SET_AP_HDG_HOLD", Reads::Nothing, [](const Params&) { SetApHdgLock(0); }, true, Record::Ap},
    {"SET_AP_APP_HOLD", Reads::WholeInt, [](const Params& p) { SetApApproach(p.v); }, true,
     Record::Ap},
    {"SET_AP_REV_HOLD", Reads::WholeInt, [](const Params& p) { SetApRev(p.v); }, true, Record::Ap},
    {"SET_ALTIMETER", Reads::OneFloat, [](const Params& p) { SetAltimeter(p.p0f); }, false,
     Record::Default},
    {"RESET_DRIFT", Reads::Nothing, nullptr, false, Record::Default},
    {"GET_FPL_LIST", Reads::Nothing, nullptr, false, Record::NotAvailable},
    {"GET_FPL_DEMO", Reads::Nothing, nullptr, false, Record::NotAvailable},
    {"GET_FPL", Reads::Nothing, nullptr, false, Record::NotAvailable},
    {"GET_FPL_DEMO_LIST", Reads::Nothing, nullptr, false, Record::NotAvailable},
    {"TESTVARS", Reads::Nothing, nullptr, false, Record::TestVars},
};

// A linear search with exact, case-sensitive comparison; the first entry with the name wins, and
// an unknown name gives null.
const Method* FindMethod(const std::string& name) {
    for (const Method& method : kMethods) {
        if (name == method.name) {
            return &method;
        }
    }
    return nullptr;
}

// Every parameter a method needs is converted before anything is written.
Params ReadParams(Reads reads, const std::string& query) {
    Params p;
    // A method that reads nothing never splits the query, so any parameters it carries are
    // ignored.
    if (reads == Reads::Nothing) {
        return p;
    }
    // The list is taken from the query once, and each value below is read from it by index; a
    // conversion that fails throws ConversionError to get_response.
    const std::string list = qet_query_params(query);
    switch (reads) {
        case Reads::TwoInts:
            p.p0 = get_query_param(list, 0);
            p.p1 = get_query_param(list, 1);
            break;
        case Reads::OneInt:
            p.p0 = get_query_param(list, 0);
            break;
        case Reads::OneFloat:
            p.p0f = get_guery_paramf(list, 0);
            break;
        case Reads::WholeInt:
            // str2int converts the whole list as one number, not just its first item.
            p.v = str2int(list);
            break;
        // Listed only so that the switch covers every Reads value; Nothing has already returned
        // above.
        case Reads::Nothing:
            break;
    }
    return p;
}

std::string BuildRecord(Record record, const FlightSnapshot& s, const Settings& settings) {
    // Every Record value has a case, so the final return is reached only for a value outside the
    // enum.
    switch (record) {
        case Record::Cockpit:
            return get_cockpit_response(s, settings.r22_prop_design_rpm);
        case Record::Default:
            return get_default_response(s);
        case Record::DefaultAndCom2:
            // COM2's active and standby values follow the default record, separated by ';'.
            return ssprintf("%s;%d;%d", get_default_response(s).c_str(), s.com2, s.com2_standby);
        case Record::UpdTest:
            // Altitude is written with %f, airspeed as a truncated int.
            return ssprintf("XPLANE;%f;%d", s.altitude, Truncated(s.airspeed));
        case Record::UpdMap:
            return ssprintf("%s;%d", get_default_response(s).c_str(),
                            Truncated(s.magnetic_variation));
        case Record::UpdMapHd:
            return ssprintf("%s;%d;%d", get_default_response(s).c_str(),
                            Truncated(s.magnetic_variation), Truncated(s.altitude));
        case Record::Nav:
            return get_nav_response(s);
        case Record::Ap:
            return get_ap_response(s);
        case Record::Radio:
            return get_radio_response(s);
        case Record::Hsi:
            return get_hsi_response(s);
        case Record::Empty:
            return "";
        case Record::NotAvailable:
            return "n/a";
        case Record::TestVars:
            return get_test_response(s);
    }
    return "";
}

}  // namespace

// An unknown name is neither read-only nor a write: both functions return false for it.
bool IsReadOnlyMethod(const std::string& method_name) {
    const Method* method = FindMethod(method_name);
    return method != nullptr && method->action == nullptr;
}

bool IsWriteMethod(const std::string& method_name) {
    const Method* method = FindMethod(method_name);
    return method != nullptr && method->action != nullptr;
}

std::string get_response(const std::string& method_name, const std::string& query,
                         const FlightSnapshot& current, const Settings& settings,
                         WritePermission writes) {
    const Method* method = FindMethod(method_name);
    if (method == nullptr) {
        Log("TW: unknown method: %s\n", method_name.c_str());
        return "";
    }
    // Read-only methods and refused writes never look at the query: nothing is converted and
    // nothing is handed to the main thread.
    if (method->action == nullptr || writes == WritePermission::Refused) {
        return BuildRecord(method->record, current, settings);
    }
    Params params;
    try {
        // Converting before the job is handed over means a bad parameter writes nothing at all.
        params = ReadParams(method->reads, query);
    } catch (const ConversionError&) {
        Log("TW: bad parameters: %s\n", query.c_str());
        // A failed conversion still answers with the method's usual record, built from the
        // request's own snapshot.
        return BuildRecord(method->record, current, settings);
    }
    // The job only reads these locals while this call waits for it; a job that was not taken in
    // time is withdrawn and never runs. The main thread refreshes and publishes the snapshot
    // after the writes of its frame, before this call returns.
    MainThreadWork().Run([&] { method->action(params); }, kWriteWait);
    // Entries with refresh false, such as SET_SQUAWK and SET_ALTIMETER, answer from `current`,
    // taken before the write. If Run throws, the exception leaves get_response and no record is
    // built.
    return BuildRecord(method->record, method->refresh ? PublishedSnapshot() : current, settings);
}
