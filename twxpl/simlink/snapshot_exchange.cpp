#include "simlink/snapshot_exchange.h"

#include <mutex>

#include "simlink/datarefs.h"

namespace {

FlightSnapshot main_thread_snapshot;
std::mutex published_mutex;  // guards published; a leaf lock, held only for a struct copy
FlightSnapshot published;

}  // namespace

FlightSnapshot& MainThreadSnapshot() {
    return main_thread_snapshot;
}

void RefreshAndPublish() {
    UpdateFlightVars(main_thread_snapshot);
    Publish();
}

void Publish() {
    std::lock_guard<std::mutex> lock(published_mutex);
    published = main_thread_snapshot;
}

FlightSnapshot PublishedSnapshot() {
    std::lock_guard<std::mutex> lock(published_mutex);
    return published;
}
