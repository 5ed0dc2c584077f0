/*
 * Checks what Log hands to the host log, read back through xphost::LogTexts. Lines logged on the
 * main thread reach the host at once, while lines from other threads wait in a queue until
 * FlushLog moves them. FlushLogAtStop writes summaries of the lines the per-kind limit held back.
 * Long lines are cut at kLogLineMax, or at kQueuedLineMax when queued, and numbers keep a decimal
 * point in any process locale.
 */
#include "support/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "process_locale.h"
#include "support/log_queue.h"
#include "xplm/host_control.h"

namespace {

using ::testing::ElementsAre;

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kinds are forgotten and the queue flushed before the host record is cleared. Whatever
        // those two steps hand to the host is then cleared as well, and each test starts with an
        // empty record.
        ForgetLogKinds();
        FlushLog();
        xphost::ClearLog();
    }
};

TEST_F(LogTest, HandsExactlyTheFormattedBytesToTheHost) {
    Log("TW: %s\n", "x");
    Log("no line end %d", 7);
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: x\n", "no line end 7"));
}

TEST_F(LogTest, CutsALongLineToTheBufferWithoutOverflow) {
    // 10000 characters exceed kLogLineMax. The host gets exactly kLogLineMax of them, with no line
    // end added.
    const std::string line(10000, 'a');
    Log("%s", line.c_str());
    const std::vector<std::string> texts = xphost::LogTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string(kLogLineMax, 'a'));
}

TEST_F(LogTest, LinesFromOtherThreadsWaitForTheMainThreadAndArriveWhole) {
    constexpr int kThreads = 4;  // fewer lines than pass for one kind in a minute
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes one line of 200 copies of its own letter, so text mixed in from
        // another thread would show.
        threads.emplace_back(
            [t] { Log("TW: thread %d %s\n", t, std::string(200, 'a' + t).c_str()); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(xphost::LogTexts().empty()) << "lines reached the host off the main thread";

    FlushLog();
    std::vector<std::string> texts = xphost::LogTexts();
    // The threads finish in any order, so the texts are sorted by thread number before being
    // compared.
    std::sort(texts.begin(), texts.end());
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(texts[t],
                  "TW: thread " + std::to_string(t) + " " + std::string(200, 'a' + t) + "\n");
    }
}

TEST_F(LogTest, LinesFromTheNetworkSideAreCutAndLimited) {
    // A non-main thread sends 1000 lines of one kind, each 4000 characters long. The prefix "TW:
    // unknown method: " is 20 characters, so 20 + (kQueuedLineMax - 24) + 4 for "...\n" comes to
    // exactly kQueuedLineMax.
    std::thread flood([] {
        for (int i = 0; i < 1000; ++i) {
            Log("TW: unknown method: %s\n", std::string(4000, 'M').c_str());
        }
        Log("TW: one more kind\n");
    });
    flood.join();
    FlushLog();
    const std::vector<std::string> texts = xphost::LogTexts();
    // The flood passes kLinesPerWindow lines, and the line of another kind passes as well.
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(LogQueue::kLinesPerWindow + 1));
    EXPECT_EQ(texts.front(),
              "TW: unknown method: " + std::string(kQueuedLineMax - 24, 'M') + "...\n");
    EXPECT_EQ(texts.back(), "TW: one more kind\n") << "other kinds are not held back";
}

TEST_F(LogTest, WhenThePluginStopsTheLinesHeldBackAreSummedUpBeforeTheLogCloses) {
    std::thread flood([] {
        for (int i = 0; i < LogQueue::kLinesPerWindow + 2; ++i) {
            Log("TW: unknown method: %s\n", "X");
        }
    });
    flood.join();
    FlushLog();
    ASSERT_EQ(xphost::LogTexts().size(), static_cast<std::size_t>(LogQueue::kLinesPerWindow));
    // Clearing here leaves only what FlushLogAtStop writes, which is the summary of the 2
    // held-back lines.
    xphost::ClearLog();
    FlushLogAtStop();
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: unknown method: X (repeated 2 times)\n"));
}

TEST_F(LogTest, AFlushHandsOverTheLinesOfAFrameAtMost) {
    std::thread worker([] {
        for (int i = 0; i < 3; ++i) {
            Log("TW: line %d\n", i);
        }
    });
    worker.join();
    // FlushLog(2) hands over at most two queued lines. The third waits for the next main-thread
    // Log, which hands it over before its own line.
    FlushLog(2);
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: line 0\n", "TW: line 1\n"));
    Log("TW: from the main thread\n");
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("TW: line 0\n", "TW: line 1\n", "TW: line 2\n",
                                                "TW: from the main thread\n"))
        << "a main-thread line comes after every line queued before it";
}

TEST_F(LogTest, NumbersKeepTheDecimalPointUnderADecimalCommaLocale) {
    {
        // The inner block confines german to the Log call, and the check runs after it ends.
        ProcessLocale german(kDecimalCommaLocale);
        if (!german.active()) {
            GTEST_SKIP() << "locale " << kDecimalCommaLocale
                         << " is not installed (CI generates it)";
        }
        // Under a decimal comma, printf would give "1,50".
        Log("%.2f", 1.5);
    }
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("1.50"));
}

}  // namespace
