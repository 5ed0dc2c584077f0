// What the plugin does per frame on the simulator's main thread (UpdateFlightVars, the refresh and
// publish) and per request on an HTTP worker (the record builders, the signature, a whole read
// reply), against the stand-in host. The benchmarks run on the process's main thread, which plays
// the simulator's main thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "protocol/dispatch.h"
#include "protocol/query.h"
#include "protocol/records.h"
#include "protocol/signature.h"
#include "protocol/test_variables.h"
#include "settings/settings.h"
#include "simlink/cockpit_setters.h"
#include "simlink/datarefs.h"
#include "simlink/snapshot_exchange.h"
#include "support/main_thread.h"
#include "support/text.h"
#include "xplm/host_control.h"

namespace {

// The host's starting values as the builders see them.
FlightSnapshot HostSnapshot() {
    FlightSnapshot snapshot;
    UpdateFlightVars(snapshot);
    return snapshot;
}

void BM_UpdateFlightVars(benchmark::State& state) {
    FlightSnapshot snapshot;
    for (auto _ : state) {
        UpdateFlightVars(snapshot);
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_UpdateFlightVars);

// The snapshot part of the server's per-frame work: refresh, then publish a copy for the workers.
void BM_RefreshAndPublish(benchmark::State& state) {
    for (auto _ : state) {
        RefreshAndPublish();
    }
}
BENCHMARK(BM_RefreshAndPublish);

// One cockpit write on the main thread, as a frame runs each SET_SQUAWK: the plugin's setter and
// the stand-in host's XPLMSetDatai with its journal, which X-Plane does not keep.
void BM_SetSquawk(benchmark::State& state) {
    int writes = 0;
    for (auto _ : state) {
        SetSquawk(1200);
        if (++writes == 1000) {
            xphost::ClearJournal();
            writes = 0;
        }
    }
    xphost::ClearJournal();
}
BENCHMARK(BM_SetSquawk);

void BM_PublishedSnapshot(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(PublishedSnapshot());
    }
}
BENCHMARK(BM_PublishedSnapshot);

template <std::string (*Build)(const FlightSnapshot&)>
void BM_Record(benchmark::State& state) {
    const FlightSnapshot snapshot = HostSnapshot();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Build(snapshot));
    }
}
BENCHMARK_TEMPLATE(BM_Record, get_default_response);
BENCHMARK_TEMPLATE(BM_Record, get_nav_response);
BENCHMARK_TEMPLATE(BM_Record, get_ap_response);
BENCHMARK_TEMPLATE(BM_Record, get_radio_response);
BENCHMARK_TEMPLATE(BM_Record, get_hsi_response);
BENCHMARK_TEMPLATE(BM_Record, get_test_response);

void BM_get_cockpit_response(benchmark::State& state) {
    const FlightSnapshot snapshot = HostSnapshot();
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_cockpit_response(snapshot, Settings{}.r22_prop_design_rpm));
    }
}
BENCHMARK(BM_get_cockpit_response);

void BM_get_validated_hash(benchmark::State& state) {
    const std::string record = get_cockpit_response(HostSnapshot(), Settings{}.r22_prop_design_rpm);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            get_validated_hash("UPDCOCKPIT", record, Settings{}.signature_secret));
    }
}
BENCHMARK(BM_get_validated_hash);

// What a worker does for "/?UPDCOCKPIT()" between the library's request and its reply.
void BM_ReadReply(benchmark::State& state) {
    const std::string query = "UPDCOCKPIT()";
    const Settings settings;
    for (auto _ : state) {
        const FlightSnapshot current = PublishedSnapshot();
        const std::string method = get_query_method(query);
        const std::string record = get_response(method, query, current, settings);
        const std::string body =
            ssprintf("%s;%s;ok;%s", method.c_str(), record.c_str(),
                     get_validated_hash(method, record, settings.signature_secret).c_str());
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_ReadReply);

}  // namespace

int main(int argc, char** argv) {
    xphost::Reset();
    MarkMainThread();
    BindDatarefs();
    RefreshAndPublish();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A number measured with SDK calls off the main thread would be measuring a broken plugin.
    if (xphost::ViolationCount() != 0) {
        std::fprintf(stderr, "SDK calls off the main thread: %d\n", xphost::ViolationCount());
        return 1;
    }
    return 0;
}
