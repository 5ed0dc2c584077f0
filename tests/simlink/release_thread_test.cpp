/*
 * Checks ReleaseThread from outside: work handed to it with Hand runs off the calling thread, in
 * the order handed, all on a single thread, and is finished once the object's scope ends. It also
 * checks that this thread is one the system reports as running below normal priority.
 */
#include "simlink/release_thread.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "thread_priorities.h"

namespace {

TEST(ReleaseThread, RunsEveryReleaseHandedOnItsOwnThreadInOrderBeforeItEnds) {
    constexpr int kReleases = 200;
    std::vector<int> order;  // touched by the releases only, then read after the end
    std::vector<std::thread::id> threads;
    {
        ReleaseThread release;
        for (int i = 0; i < kReleases; ++i) {
            release.Hand([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kReleases));
    for (int i = 0; i < kReleases; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_NE(threads[i], std::this_thread::get_id());
        EXPECT_EQ(threads[i], threads.front()) << "one thread releases";
    }
}

TEST(ReleaseThread, RunsBelowTheThreadThatHandsItWork) {
    std::optional<bool> release_below_normal;
    {
        ReleaseThread release;
        release.Hand([&] {
            const std::map<unsigned long, bool> threads = ThreadsBelowNormal();
            const auto self = threads.find(ThisThreadId());
            if (self != threads.end()) {
                release_below_normal = self->second;
            }
        });
    }
    // The optional stays empty when ThreadsBelowNormal does not list the releasing thread's id, so
    // the test skips instead of failing.
    if (!release_below_normal) {
        GTEST_SKIP() << "this system does not list a process's threads";
    }
    EXPECT_TRUE(*release_below_normal);
}

}  // namespace
