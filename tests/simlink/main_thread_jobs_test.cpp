/*
 * Tests MainThreadJobs, which lets worker threads hand a callable to the main thread through
 * Run(job, timeout) and wait for it to finish. Called on the main thread, Run runs the job at
 * once. Called elsewhere, it queues the job until RunPending, once per frame, runs the queued jobs
 * in arrival order and then the step given to the constructor. Open and Close decide whether new
 * jobs are taken. A job not taken within its timeout makes Run throw MainThreadBusy, and a job's
 * exception is rethrown to the worker that queued it.
 */
#include "simlink/main_thread_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "failing_allocations.h"

namespace {

using namespace std::chrono_literals;

// The test thread plays the simulator's main thread (the shared test main marks it).
class MainThreadJobsTest : public ::testing::Test {
  protected:
    // Jobs are refused while the queue is closed (see the Close test below), so each test starts
    // with it open.
    MainThreadJobsTest() { jobs.Open(); }

    // Runs frames on the test thread until `done` is ready.
    template <typename T>
    void RunFramesUntil(std::future<T>& done) {
        // Each pass is one frame; the 1 ms wait keeps frames coming while workers are still
        // queueing.
        while (done.wait_for(1ms) != std::future_status::ready) {
            jobs.RunPending();
        }
    }

    std::atomic<int> steps_after_jobs{0};
    // steps_after_jobs is declared first, so it is constructed before the step that captures this
    // and counts into it.
    MainThreadJobs jobs{[this] { ++steps_after_jobs; }};
};

TEST_F(MainThreadJobsTest, RunsAtOnceWhenCalledOnTheMainThread) {
    int runs = 0;
    // On the main thread, the job and the step after it both run before Run returns.
    jobs.Run([&] { ++runs; }, 0ms);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(steps_after_jobs, 1);
}

TEST_F(MainThreadJobsTest, TheJobsOfOneFrameShareOneStepAfterThemAndWaitForIt) {
    constexpr int kWorkers = 20;
    std::atomic<int> waiting{0};
    std::atomic<int> released_before_the_step{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            ++waiting;
            jobs.Run([] {}, 5s);
            if (steps_after_jobs == 0) {
                ++released_before_the_step;
            }
        });
    }
    // The counter shows only that the workers started; the sleep gives their Run calls time to
    // queue.
    while (waiting < kWorkers) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(100ms);  // every job reaches the queue
    jobs.RunPending();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // All 20 jobs ran in one frame with one step, and no worker returned before it, because Run
    // waits for the step too.
    EXPECT_EQ(steps_after_jobs, 1);
    EXPECT_EQ(released_before_the_step, 0);
    jobs.RunPending();
    EXPECT_EQ(steps_after_jobs, 2) << "the step follows every frame's jobs, also none";
}

TEST(MainThreadJobs, AFailingStepAfterTheJobsStillReleasesTheirWorkers) {
    MainThreadJobs jobs([] { throw std::runtime_error("refresh failed"); });
    jobs.Open();
    std::atomic<bool> queued{false};
    auto worker = std::async(std::launch::async, [&] {
        queued = true;
        jobs.Run([] {}, 5s);
    });
    while (!queued) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(100ms);
    // The step's exception leaves RunPending, yet the worker's Run must still return normally;
    // worker.get() would rethrow otherwise.
    EXPECT_THROW(jobs.RunPending(), std::runtime_error);
    EXPECT_EQ(worker.wait_for(5s), std::future_status::ready);
    worker.get();
}

// Once the frame's jobs and the step after them have run, no memory is left: handing their
// release to the release thread fails, and the workers must be released all the same. A worker
// never released would wait for good, and with it the library's stop and XPluginStop.
TEST(MainThreadJobs, WorkersAreReleasedWhenNoMemoryIsLeftToHandOverTheirRelease) {
    // Shared with the worker, which outlives the test if it is never released.
    auto jobs = std::make_shared<MainThreadJobs>([] { FailAllocationsOnThisThread(); });
    jobs->Open();
    std::atomic<bool> queued{false};
    std::promise<void> released;
    std::future<void> done = released.get_future();
    std::thread worker([jobs, &queued, released = std::move(released)]() mutable {
        queued = true;
        jobs->Run([] {}, 5s);
        released.set_value();
    });
    while (!queued) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(100ms);  // the job reaches the queue
    bool frame_failed = false;
    try {
        jobs->RunPending();
    } catch (...) {
        frame_failed = true;
    }
    // Allocations are allowed again before any EXPECT, which may allocate itself.
    AllowAllocations();
    EXPECT_FALSE(frame_failed) << "the frame failed instead of releasing the worker itself";
    const bool was_released = done.wait_for(5s) == std::future_status::ready;
    EXPECT_TRUE(was_released) << "a worker whose job ran was never released";
    if (was_released) {
        worker.join();
    } else {
        // A worker that was never released cannot be joined, and destroying a joinable std::thread
        // ends the program.
        worker.detach();
    }
}

TEST_F(MainThreadJobsTest, RunsWorkersJobsOnTheMainThreadInArrivalOrderEachOnce) {
    constexpr int kWorkers = 8;
    constexpr int kJobsEach = 100;
    std::vector<int> order;  // touched only by jobs, so only on the main thread
    std::atomic<int> off_main_thread{0};
    const std::thread::id main_id = std::this_thread::get_id();
    // The workers run under one async task so that the test thread stays free to run frames until
    // all of them have joined.
    auto workers = std::async(std::launch::async, [&] {
        std::vector<std::thread> threads;
        for (int w = 0; w < kWorkers; ++w) {
            threads.emplace_back([&, w] {
                for (int i = 0; i < kJobsEach; ++i) {
                    jobs.Run(
                        [&, w, i] {
                            if (std::this_thread::get_id() != main_id) {
                                ++off_main_thread;
                            }
                            order.push_back(w * kJobsEach + i);
                        },
                        5s);
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    });
    RunFramesUntil(workers);
    workers.get();

    EXPECT_EQ(off_main_thread, 0);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kWorkers * kJobsEach));
    std::vector<int> next(kWorkers, 0);
    for (int id : order) {
        // id / 100 is the worker and id % 100 its job: 305 must follow 304 of worker 3. Jobs of
        // different workers may interleave.
        EXPECT_EQ(id % kJobsEach, next[id / kJobsEach]++) << "a worker's jobs ran out of order";
    }
}

TEST_F(MainThreadJobsTest, AJobNotTakenInTimeIsWithdrawnAndNeverRuns) {
    std::atomic<int> runs{0};
    auto worker = std::async(std::launch::async, [&] {
        try {
            // No frame runs for 50 ms, so the job is never taken and Run throws MainThreadBusy.
            jobs.Run([&] { ++runs; }, 50ms);
            return false;
        } catch (const MainThreadBusy&) {
            return true;
        }
    });
    EXPECT_TRUE(worker.get()) << "a job that was never taken must be answered busy";
    jobs.RunPending();  // the main thread wakes up after the wait
    EXPECT_EQ(runs, 0);
}

TEST_F(MainThreadJobsTest, AClosedQueueRefusesNewJobsButRunsThoseAlreadyWaiting) {
    std::atomic<bool> queued{false};
    std::atomic<int> runs{0};
    auto early = std::async(std::launch::async, [&] {
        queued = true;
        jobs.Run([&] { ++runs; }, 5s);
    });
    while (!queued) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(200ms);  // let the job reach the queue
    // Closing refuses new jobs but keeps the one already queued, which the next frame still runs.
    jobs.Close();
    jobs.RunPending();
    early.get();
    EXPECT_EQ(runs, 1);

    // Once closed, even a call from the main thread is refused and not run at once.
    EXPECT_THROW(jobs.Run([&] { ++runs; }, 5s), MainThreadBusy);
    auto late = std::async(std::launch::async, [&] { jobs.Run([&] { ++runs; }, 5s); });
    EXPECT_THROW(late.get(), MainThreadBusy);
    EXPECT_EQ(runs, 1);

    // Opening again brings back the immediate run on the main thread.
    jobs.Open();
    jobs.Run([&] { ++runs; }, 5s);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadJobsTest, AJobsExceptionReachesTheWorkerAndTheQueueGoesOn) {
    auto failing = std::async(std::launch::async, [&] {
        jobs.Run([] { throw std::runtime_error("setter failed"); }, 5s);
    });
    RunFramesUntil(failing);
    // The job's exception passes through Run to the worker's future.
    EXPECT_THROW(failing.get(), std::runtime_error);

    int runs = 0;
    // A later job runs as usual, so the failure left the queue working.
    auto next = std::async(std::launch::async, [&] { jobs.Run([&] { ++runs; }, 5s); });
    RunFramesUntil(next);
    next.get();
    EXPECT_EQ(runs, 1);
}

}  // namespace
