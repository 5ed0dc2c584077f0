/*
 * Keeps the main thread's working snapshot apart from the published copy: RefreshAndPublish
 * updates the former from the simulator, and Publish copies it under published_mutex, raising the
 * generation that readers take either with the copy or alone through the atomic.
 */
#include "simlink/snapshot_exchange.h"

#include <atomic>
#include <mutex>

#include "simlink/datarefs.h"

namespace {

FlightSnapshot main_thread_snapshot;
std::mutex published_mutex;  // guards published; a leaf lock, held only for a struct copy
Publication published;
std::atomic<std::uint64_t> published_generation{
    0};  // published.generation, readable without the lock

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
    published.snapshot = main_thread_snapshot;
    // Stored after the copy and within the lock, so a reader that sees generation N then finds
    // that snapshot or a later one.
    published_generation.store(++published.generation);
}

FlightSnapshot PublishedSnapshot() {
    std::lock_guard<std::mutex> lock(published_mutex);
    return published.snapshot;
}

Publication LatestPublication() {
    std::lock_guard<std::mutex> lock(published_mutex);
    return published;
}

std::uint64_t PublishedGeneration() {
    return published_generation.load();
}
