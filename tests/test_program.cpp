#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {
bool EndsWithOffOnce(const std::string& out)
{
    const std::string off = "OFF\n";
    return out.size() >= off.size() && out.compare(out.size() - off.size(), off.size(), off) == 0 &&
           out.find("OFF") == out.size() - off.size();
}

constexpr int kTitle = kTitlePasses;
constexpr int kStage = kStageFrames;
constexpr int kResult = kResultPasses;
}

TEST(Program, RetryPlaysAWholeNewGameThenExits)
{
    testClock.Reset();
    testClock.restartsWithSdl = true;   // the retry restarts SDL, and its tick counter with it
    TempDir dir;
    WriteSolidStage(dir);
    const int game2 = kTitle + kStage + kResult;   // flips of the first game
    size_t delaysOfGame1 = 0;
    Uint32 clockAtEndOfStage1 = 0, clockOnTitle2 = 0;
    // The title's key in each game, R on the first result screen and E on the second.
    DrivePlan plan = ClassicGames(2);
    plan.freshClock = false;
    plan.closeAfter = 30000;
    plan.watch = [&](const DrivenFlip& f) {
        const int flip = f.number;
        if (flip == kTitle + kStage) clockAtEndOfStage1 = testClock.now;
        if (flip == game2) delaysOfGame1 = testClock.delays.size();
        if (flip == game2 + kTitle) clockOnTitle2 = testClock.now;
    };
    const DrivenRun run = DriveProgram(plan);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(EndsWithOffOnce(run.output)) << run.output;
    // The first result screen and the second title run back to back.
    EXPECT_EQ(run.phases, (std::vector<int>{kTitle, kStage, kResult + kTitle, kStage, kResult}));
    // SDL's clock did start again, far below the pacing point of the first game...
    EXPECT_GE(clockAtEndOfStage1, Uint32(16 * kStage));
    EXPECT_EQ(clockOnTitle2, 0u);
    // ...and no frame of the second game waited for the lost time.
    const std::vector<Uint32> game2Delays(testClock.delays.begin() + delaysOfGame1, testClock.delays.end());
    EXPECT_GE(game2Delays.size(), size_t(kStage - 1));
    for (Uint32 d : game2Delays) ASSERT_LE(d, 16u);
}

TEST(Program, WindowClose)
{
    struct Case { const char* name; int closeAt; std::vector<int> phases; };
    const Case cases[] = {
        {"on the title", 5, {6}},
        {"during play: the frame runs to its end", kTitle + 100, {kTitle, 101}},
        {"read in the 3999th frame", kTitle + 3998, {kTitle, 3999}},
        // The same frame also runs out of time: the close still wins, no result screen follows.
        {"read in the frame that runs out of time", kTitle + 3999, {kTitle, kStage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testClock.Reset();
        TempDir dir;
        WriteSolidStage(dir);
        // The title's key, the close at its flip, and E should a result screen come.
        DrivePlan plan = ClassicGames(1);
        plan.freshClock = false;
        plan.closeAfter = c.closeAt;
        const DrivenRun run = DriveProgram(plan);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(EndsWithOffOnce(run.output)) << run.output;
        EXPECT_EQ(run.phases, c.phases);
    }
}
