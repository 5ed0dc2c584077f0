/*
 * A default id matches no thread, so OnMainThread stays false until MarkMainThread stores one; the
 * atomic lets any thread compare.
 */
#include "support/main_thread.h"

#include <atomic>
#include <thread>

namespace {
std::atomic<std::thread::id> main_thread_id{};
}

void MarkMainThread() {
    main_thread_id.store(std::this_thread::get_id());
}

bool OnMainThread() {
    return main_thread_id.load() == std::this_thread::get_id();
}
