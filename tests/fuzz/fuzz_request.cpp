// Arbitrary query texts through the whole request path in the stand-in host: parse, dispatch,
// cockpit write, record and signature, every SDK call as X-Plane 12 takes it. The fuzzing thread
// is the simulator's main thread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/dispatch.h"
#include "protocol/query.h"
#include "protocol/signature.h"
#include "settings/settings.h"
#include "simlink/datarefs.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/main_thread.h"
#include "xplm/host_control.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xphost::Reset();
    MarkMainThread();
    BindDatarefs();
    RefreshAndPublish();
    MainThreadWork().Open();  // as a running server has it: writes are taken
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // CivetWeb hands the query over as a C text, so it never holds a NUL.
    const std::string query(reinterpret_cast<const char*>(data), size);
    if (query.find('\0') != std::string::npos) {
        return -1;
    }
    const Settings settings;
    const std::string method = get_query_method(query);
    const std::string record = get_response(method, query, PublishedSnapshot(), settings);
    const std::string signature = get_validated_hash(method, record, settings.signature_secret);
    if (signature.size() != 32 ||
        signature.find_first_not_of("0123456789abcdef") != std::string::npos ||
        xphost::ViolationCount() != 0 || !xphost::Mismatches().empty()) {
        std::abort();
    }
    xphost::ClearLog();
    xphost::ClearJournal();
    xphost::ClearCommandsRun();
    return 0;
}
