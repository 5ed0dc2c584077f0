// twxpl-sim's menu console as a pilot reads and clicks X-Plane's menu, on a plugin whose menu
// holds every kind of item.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "sim_process.h"
#include "sim_under_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Each test gets its own simulator, running MenuPluginFile(), and starts only after the frame loop
// reports it is running.
class MenuConsole : public ::testing::Test {
  protected:
    void SetUp() override {
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--plugin", MenuPluginFile(), "--still"});
        ASSERT_TRUE(sim_->WaitForLine("sim: running at", 10s)) << sim_->Transcript();
    }

    // Quits in TearDown, so every test also checks a clean exit (status 0) and a log with no
    // "VIOLATION" line.
    void TearDown() override {
        sim_->Send("quit");
        EXPECT_EQ(sim_->WaitForExit(10s), 0) << sim_->Transcript();
        for (const std::string& line : sim_->Lines()) {
            EXPECT_EQ(line.find("VIOLATION"), std::string::npos) << line;
        }
    }

    // What one console line printed, up to the line it ends with; any time taken reads
    // "took N ms", in the printed lines as in `last_line`.
    Lines Answer(const std::string& command, const std::string& last_line) {
        // The line count is taken before sending, so the answer holds only the lines the command
        // printed.
        const std::size_t before = sim_->LineCount();
        sim_->Send(command);
        // Strips a trailing " N ms" before waiting, so "sim: Plain item took N ms" is waited for
        // as "sim: Plain item took", the part that does not vary.
        const auto last =
            sim_->WaitForLine(std::regex_replace(last_line, std::regex(" N ms$"), ""), 5s, before);
        // A timeout is EXPECT, not ASSERT. Then `last` is empty, the loop below never runs, and an
        // empty answer fails the caller's comparison.
        EXPECT_TRUE(last) << command << "\n" << sim_->Transcript();
        const Lines lines = sim_->Lines();
        Lines answer;
        // Each printed time such as "took 3.4 ms" becomes "took N ms", so the expected lists can
        // be compared exactly.
        const std::regex took(R"(took \d+\.\d ms$)");
        for (std::size_t i = before; last && i <= *last; ++i) {
            answer.push_back(std::regex_replace(lines[i], took, "took N ms"));
        }
        return answer;
    }

    std::unique_ptr<SimProcess> sim_;
};

TEST_F(MenuConsole, MenuShowsEachItemAsXPlaneDoes) {
    EXPECT_EQ(Answer("menu", "sim: menu item: Greyed lit mark"),
              (Lines{
                  "sim: menu item: Plain item",
                  "sim: menu item: Lit mark [checked]",
                  "sim: menu item: Unlit mark [unchecked]",
                  "sim: menu item: ----",
                  "sim: menu item: Greyed item [greyed]",
                  "sim: menu item: Greyed lit mark [checked] [greyed]",
              }));
}

struct Choice {
    const char* command;
    Lines answer;
};

TEST_F(MenuConsole, ChooseClicksAnItemByItsWholeTextUnlessItIsGreyed) {
    // Blanks around the text are ignored. Greyed items log a notice without "chosen:". Part of an
    // item's text, a separator's "----", or no text at all each choose nothing.
    const std::vector<Choice> cases = {
        {"choose Plain item",
         {"sim: menu: Plain item", "chosen: Plain item", "sim: Plain item took N ms"}},
        {"choose    Unlit mark  ",
         {"sim: menu: Unlit mark", "chosen: Unlit mark", "sim: Unlit mark took N ms"}},
        {"choose Greyed item",
         {"sim: menu: Greyed item", "sim: Greyed item is greyed; nothing happens"}},
        {"choose Greyed lit mark",
         {"sim: menu: Greyed lit mark", "sim: Greyed lit mark is greyed; nothing happens"}},
        {"choose Plain",
         {"sim: menu: Plain", "sim: the plugin has no menu item Tarnwing Server > Plain"}},
        {"choose ----",
         {"sim: menu: ----", "sim: the plugin has no menu item Tarnwing Server > ----"}},
        {"choose", {"sim: usage: choose TEXT"}},
    };
    for (const Choice& choice : cases) {
        EXPECT_EQ(Answer(choice.command, choice.answer.back()), choice.answer);
    }
    // The plugin flipped the mark of the item it was chosen for, and of no other.
    const Lines menu = Answer("menu", "sim: menu item: Greyed lit mark");
    // After the loop, only "Unlit mark" was chosen among the enabled marks, so it turns checked.
    // "Lit mark" was never chosen and stays checked; the greyed mark stays as it was.
    ASSERT_EQ(menu.size(), 6u);
    EXPECT_EQ(menu[1], "sim: menu item: Lit mark [checked]");
    EXPECT_EQ(menu[2], "sim: menu item: Unlit mark [checked]");
    EXPECT_EQ(menu[5], "sim: menu item: Greyed lit mark [checked] [greyed]");
}

}  // namespace
}  // namespace e2e
