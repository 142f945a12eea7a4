// Can the default terrain be played, and how well? Scripted players (tests/support/Bots.h) run
// the built map list through the game's own frame update, headless: with the shots off they
// measure the terrain alone, with the shots on they measure a whole stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "Bots.h"
#include "TestSupport.h"

namespace {

constexpr int kExpertStuckLimit = kTwoSecondsOfFrames;   // the longest an expert may stand at a wall
constexpr int kPasses = 2;                                // full passes of the list to play
// The first two entries are shown twice before the ring starts over: the opening.
constexpr int kOpeningPanels = 4;
constexpr unsigned kShotSeeds[] = {1, 2, 3, 4, 5};

int Entries()
{
    MapClass map;
    return map.ListEnd();
}

// The expert crosses the whole list twice with the shots off and never stands at a wall for
// more than two seconds, nor falls out of the window.
TEST(Playability, ExpertCrossesTheWholeListTwiceWithoutStalling)
{
    TempDir dir;
    dir.CopyGameData();
    const int entries = Entries();
    ASSERT_GE(entries, 10) << "the built map.ini names fewer than ten panels";
    const int goal = (2 + kPasses * entries) * kPanelWidth;
    const BotRun run = PlayBot(BotKind::kExpert, false, 1, goal, kExpertStuckLimit);
    EXPECT_GE(run.score, goal) << "stuck in " << run.stuckAt.Describe();
    EXPECT_LE(run.longestStuck, kExpertStuckLimit) << "stuck for " << run.longestStuck << " frames in "
                                                   << run.stuckAt.Describe();
    EXPECT_EQ(run.fellOutAtFrame, -1) << "fell out of the window";
    EXPECT_TRUE(run.livesLost.empty());
    std::printf("expert, shots off: %d panels in %d frames; longest stand %d frames in %s\n", run.score / kPanelWidth,
                run.frames, run.longestStuck, run.stuckAt.Describe().c_str());
}

// The novice, who only holds right and jumps fully when blocked, gets through the opening: both
// showings of the first two panels. Prints where it stops for good, if anywhere.
TEST(Playability, NovicePassesTheOpening)
{
    TempDir dir;
    dir.CopyGameData();
    const int goal = kOpeningPanels * kPanelWidth;
    const BotRun run = PlayBot(BotKind::kNovice, false, 1, (2 + Entries()) * kPanelWidth, kExpertStuckLimit);
    EXPECT_GE(run.score, goal) << "stuck in " << run.stuckAt.Describe();
    EXPECT_EQ(run.fellOutAtFrame, -1) << "fell out of the window";
    std::printf("novice, shots off: %d panels in %d frames; longest stand %d frames in %s\n", run.score / kPanelWidth,
                run.frames, run.longestStuck, run.stuckAt.Describe().c_str());
}

// The opening gives two seconds of open running before the first obstacle.
TEST(Playability, OpeningRunsTwoSecondsBeforeTheFirstObstacle)
{
    TempDir dir;
    dir.CopyGameData();
    const BotRun run = PlayBot(BotKind::kNovice, false, 1, kOpeningPanels * kPanelWidth, kExpertStuckLimit);
    ASSERT_GT(run.firstBlockedFrame, 0) << "never met an obstacle";
    // The drop-in at the start is open running too: the runner walks while it falls.
    EXPECT_GE(run.firstBlockedFrame, kTwoSecondsOfFrames) << "first blocked in " << run.firstBlockedAt.Describe();
    std::printf("first obstacle after %d frames, in %s\n", run.firstBlockedFrame, run.firstBlockedAt.Describe().c_str());
}

// A whole stage with the shots on, over a few seeds of the shots, for each bot. Prints how far
// each gets (docs/terrain.md quotes these lines) and where the lives went.
TEST(Playability, StagesWithShotsOn)
{
    TempDir dir;
    dir.CopyGameData();
    for (BotKind kind : {BotKind::kNovice, BotKind::kExpert}) {
        std::vector<int> scores;
        std::map<std::string, int> losses;   // panel name -> lives lost there, over all seeds
        for (unsigned seed : kShotSeeds) {
            SCOPED_TRACE(std::string(BotName(kind)) + " seed " + std::to_string(seed));
            const BotRun run = PlayBot(kind, true, seed);
            ASSERT_GT(run.frames, 0) << "the game did not run";
            // A stage ends on the clock or with the last life: four hits in all.
            EXPECT_TRUE(run.gameOver);
            EXPECT_TRUE(run.frames == kStageFrames || run.livesLost.size() == 4u)
                << run.frames << " frames, " << run.livesLost.size() << " hits";
            EXPECT_LE(run.livesLost.size(), 4u);
            EXPECT_EQ(run.fellOutAtFrame, -1) << "fell out of the window";
            scores.push_back(run.score);
            for (const TerrainSpot& spot : run.livesLost) losses[spot.panel]++;
            std::printf("%s seed %u: score %d (%.1f panels) in %d frames; lives lost at", BotName(kind), seed,
                        run.score, double(run.score) / kPanelWidth, run.frames);
            for (const TerrainSpot& spot : run.livesLost) std::printf(" [%s]", spot.Describe().c_str());
            std::printf("; longest stand %d frames in %s\n", run.longestStuck, run.stuckAt.Describe().c_str());
        }
        std::sort(scores.begin(), scores.end());
        const int median = scores[scores.size() / 2];
        std::printf("%s: median score %d (%.1f panels); lives lost by panel:", BotName(kind), median,
                    double(median) / kPanelWidth);
        for (const auto& [panel, count] : losses) std::printf(" %s %d", panel.c_str(), count);
        std::printf("\n");
    }
}

}  // namespace
