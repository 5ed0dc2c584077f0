// The queue of log lines from the network side, with a clock the test moves.
#include "support/log_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Clock = LogQueue::Clock;

// The first argument to Add picks the kind a line is counted under. These two format texts give
// two kinds.
constexpr char kUnknown[] = "TW: unknown method: %s\n";
constexpr char kBad[] = "TW: bad parameters: %s\n";
// kAll exceeds kMaxLines plus its drop notice, so Take(kAll, …) always drains every line that is
// ready.
constexpr std::size_t kAll = 100000;

class LogQueueTest : public ::testing::Test {
  protected:
    LogQueue queue;
    // Every test passes times as start plus an offset, so the results never depend on how fast the
    // test runs.
    const Clock::time_point start = Clock::now();
};

TEST_F(LogQueueTest, LinesComeOutInTheOrderTheyWentIn) {
    // All three lines are added at one instant, and Take keeps the order of Add across kinds.
    queue.Add(kUnknown, "TW: unknown method: A\n", start);
    queue.Add(kBad, "TW: bad parameters: B\n", start);
    queue.Add(kUnknown, "TW: unknown method: C\n", start);
    EXPECT_THAT(queue.Take(kAll, start),
                ElementsAre("TW: unknown method: A\n", "TW: bad parameters: B\n",
                            "TW: unknown method: C\n"));
    EXPECT_THAT(queue.Take(kAll, start), IsEmpty());
}

// Each kind gets 1000 lines within one second. The summary reports 995 held back, so 5 lines of
// each kind pass; this is kLinesPerWindow, and it is why the listed texts start at SET_COM1(5).
TEST_F(LogQueueTest, AFloodOfOneKindIsFoldedIntoOneLineAMinute) {
    for (int i = 0; i < 1000; ++i) {
        queue.Add(kUnknown, "TW: unknown method: X\n", start + std::chrono::milliseconds(i));
        queue.Add(kBad, "TW: bad parameters: SET_COM1(" + std::to_string(i) + ")\n",
                  start + std::chrono::milliseconds(i));
    }
    // 59 seconds is still inside the window, so only the lines that passed come out and no summary
    // yet.
    std::vector<std::string> first_minute = queue.Take(kAll, start + std::chrono::seconds(59));
    ASSERT_EQ(first_minute.size(), 2u * LogQueue::kLinesPerWindow);
    EXPECT_EQ(first_minute[0], "TW: unknown method: X\n") << "the first line of a kind passes";
    EXPECT_EQ(first_minute[1], "TW: bad parameters: SET_COM1(0)\n");

    // At the end of the window each kind yields one summary line. Identical held-back lines fold
    // into "(repeated N times)", while differing ones give a count, the first three texts and the
    // number of others: 995 - 3 = 992. The order between kinds is not fixed.
    EXPECT_THAT(queue.Take(kAll, start + LogQueue::kWindow),
                UnorderedElementsAre("TW: unknown method: X (repeated 995 times)\n",
                                     "TW: 995 similar lines held back: \"TW: bad parameters: "
                                     "SET_COM1(5)\" (once), \"TW: bad parameters: SET_COM1(6)\" "
                                     "(once), \"TW: bad parameters: SET_COM1(7)\" (once) and 992 "
                                     "others\n"));
    // Summaries are written once, and an empty window produces none.
    EXPECT_THAT(queue.Take(kAll, start + 3 * LogQueue::kWindow), IsEmpty())
        << "a quiet minute adds nothing";
}

TEST_F(LogQueueTest, ANewLineAfterTheMinuteBringsTheSummaryFirst) {
    for (int i = 0; i < LogQueue::kLinesPerWindow + 2; ++i) {
        queue.Add(kUnknown, "TW: unknown method: X\n", start);
    }
    // This drains the lines that passed and leaves the 2 held-back lines counted.
    queue.Take(kAll, start);
    // A line at the start of the next window first flushes X's pending summary and then passes
    // itself, since the new window starts a fresh count.
    queue.Add(kUnknown, "TW: unknown method: Y\n", start + LogQueue::kWindow);
    EXPECT_THAT(
        queue.Take(kAll, start + LogQueue::kWindow),
        ElementsAre("TW: unknown method: X (repeated 2 times)\n", "TW: unknown method: Y\n"));
}

TEST_F(LogQueueTest, ASummaryCountsEachLineItFolded) {
    for (int i = 0; i < LogQueue::kLinesPerWindow; ++i) {
        queue.Add(kUnknown, "TW: unknown method: passed\n", start);
    }
    // Counted lines are A 3, B 2, C 1, D 2 and E 1. The expected text lists the first three
    // distinct texts in order of first appearance, A, B, C, even though D also has 2. "3 others"
    // counts lines, not texts: 9 - 3 - 2 - 1 = 3.
    for (const char* method : {"A", "B", "A", "C", "D", "A", "B", "E", "D"}) {
        queue.Add(kUnknown, std::string("TW: unknown method: ") + method + "\n", start);
    }
    queue.Take(kAll, start);
    EXPECT_THAT(queue.Take(kAll, start + LogQueue::kWindow),
                ElementsAre("TW: 9 similar lines held back: \"TW: unknown method: A\" (3 times), "
                            "\"TW: unknown method: B\" (2 times), \"TW: unknown method: C\" "
                            "(once) and 3 others\n"));
}

TEST_F(LogQueueTest, WhenTheLogClosesEverySummaryIsWrittenAtOnce) {
    for (int i = 0; i < LogQueue::kLinesPerWindow + 3; ++i) {
        queue.Add(kUnknown, "TW: unknown method: X\n", start);
        queue.Add(kBad, "TW: bad parameters: Y\n", start);
    }
    queue.Take(kAll, start);
    // SummarizeAll writes every pending summary before the window ends. The second call finds
    // nothing left to write.
    queue.SummarizeAll(start + std::chrono::seconds(1));
    EXPECT_THAT(queue.Take(kAll, start + std::chrono::seconds(1)),
                UnorderedElementsAre("TW: unknown method: X (repeated 3 times)\n",
                                     "TW: bad parameters: Y (repeated 3 times)\n"));
    queue.SummarizeAll(start + std::chrono::seconds(2));
    EXPECT_THAT(queue.Take(kAll, start + LogQueue::kWindow), IsEmpty()) << "each said once";
}

TEST_F(LogQueueTest, TakesABoundedNumberOfLinesAtATime) {
    for (int i = 0; i < LogQueue::kLinesPerWindow; ++i) {
        queue.Add(kUnknown, std::to_string(i), start);
    }
    // Take's first argument caps the lines per call, and the rest stay queued, so the 5 lines come
    // out as 2, 2 and 1.
    EXPECT_THAT(queue.Take(2, start), ElementsAre("0", "1"));
    EXPECT_THAT(queue.Take(2, start), ElementsAre("2", "3"));
    EXPECT_THAT(queue.Take(2, start), ElementsAre("4"));
}

TEST_F(LogQueueTest, AFrozenMainThreadBoundsTheQueue) {
    // Many kinds, so that the per-kind limit does not hold the lines back.
    static char kinds[LogQueue::kMaxLines + 25];
    for (std::size_t i = 0; i < sizeof kinds; ++i) {
        queue.Add(&kinds[i], "TW: line " + std::to_string(i) + "\n", start);
    }
    const std::vector<std::string> lines = queue.Take(kAll, start);
    ASSERT_EQ(lines.size(), LogQueue::kMaxLines + 1);
    EXPECT_EQ(lines.front(), "TW: line 0\n");
    EXPECT_EQ(lines[LogQueue::kMaxLines - 1], "TW: line 999\n");
    EXPECT_EQ(lines.back(), "TW: 25 log lines dropped\n");
}

TEST_F(LogQueueTest, ForgettingTheKindsSummarizesWhatWasHeldBackAndLetsTheirLinesPassAgain) {
    for (int i = 0; i < LogQueue::kLinesPerWindow + 1; ++i) {
        queue.Add(kUnknown, "TW: unknown method: A\n", start);
    }
    // ForgetKinds queues the summary of A's one held-back line and resets the per-kind counts.
    // Without it, B, which shares A's kind and instant, would be held back too.
    queue.ForgetKinds(start);
    queue.Add(kUnknown, "TW: unknown method: B\n", start);
    const std::vector<std::string> lines = queue.Take(kAll, start);
    ASSERT_EQ(lines.size(), LogQueue::kLinesPerWindow + 2u);
    EXPECT_EQ(lines[LogQueue::kLinesPerWindow], "TW: unknown method: A (repeated once)\n");
    EXPECT_EQ(lines.back(), "TW: unknown method: B\n");
}

}  // namespace
