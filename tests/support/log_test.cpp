#include "support/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "process_locale.h"
#include "xplm/host_control.h"

namespace {

using ::testing::ElementsAre;

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
    const std::string line(10000, 'a');
    Log("%s", line.c_str());
    const std::vector<std::string> texts = xphost::LogTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::string(kLogLineMax, 'a'));
}

TEST_F(LogTest, LinesFromOtherThreadsWaitForTheMainThreadAndArriveWhole) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinesEach; ++i) {
                Log("TW: thread %d line %d %s\n", t, i, std::string(200, 'a' + t).c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(xphost::LogTexts().empty()) << "lines reached the host off the main thread";

    FlushLog();
    const std::vector<std::string> texts = xphost::LogTexts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    std::vector<int> next_line(kThreads, 0);
    for (const std::string& text : texts) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "TW: thread %d line %d", &t, &i), 2) << text;
        EXPECT_EQ(i, next_line[t]++) << "lines of one thread out of order";
        EXPECT_EQ(text, "TW: thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(200, 'a' + t) + "\n");
    }
}

TEST_F(LogTest, AFrozenMainThreadBoundsTheQueue) {
    std::thread flood([] {
        for (std::size_t i = 0; i < kLogQueueMax + 25; ++i) {
            Log("TW: line %zu\n", i);
        }
    });
    flood.join();
    FlushLog();
    const std::vector<std::string> texts = xphost::LogTexts();
    ASSERT_EQ(texts.size(), kLogQueueMax + 1);
    EXPECT_EQ(texts.front(), "TW: line 0\n");
    EXPECT_EQ(texts.back(), "TW: 25 log lines dropped\n");
}

TEST_F(LogTest, NumbersKeepTheDecimalPointUnderADecimalCommaLocale) {
    {
        ProcessLocale german(kDecimalCommaLocale);
        if (!german.active()) {
            GTEST_SKIP() << "locale " << kDecimalCommaLocale
                         << " is not installed (CI generates it)";
        }
        Log("%.2f", 1.5);
    }
    EXPECT_THAT(xphost::LogTexts(), ElementsAre("1.50"));
}

}  // namespace
