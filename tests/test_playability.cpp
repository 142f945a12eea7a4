// Can the default terrain be played, and how well? Scripted players (tests/support/Bots.h) run
// the built map list through the game's own frame update, headless: with the shots off they
// measure the terrain alone, with the shots on they measure a whole stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bots.h"
#include "Medals.h"
#include "TestSupport.h"

namespace {

constexpr int kExpertStuckLimit = kOneSecondOfFrames;    // the longest an expert may stand anywhere
constexpr int kNoviceStuckLimit = kTwoSecondsOfFrames;   // a novice standing this long is stuck for good
constexpr int kPasses = 2;                                // full passes of the list to play
// The first two entries are shown twice before the ring starts over: the opening.
constexpr int kOpeningPanels = 4;
constexpr int kShownTwice = 2;
constexpr unsigned kShotSeeds[] = {1, 2, 3, 4, 5};
// Medals belong to the default game: its stages (eased fire, shots meeting the ground) are the ones
// the medal distances are measured on.
constexpr bool kDefaultGame = true;
constexpr int kTile = 10;

int Entries()
{
    MapClass map;
    return map.ListEnd();
}

std::vector<std::string> ListNames()
{
    MapClass map;
    return std::vector<std::string>(map.mapNames, map.mapNames + map.ListEnd());
}

// The bottom-left tile of a panel: a section's panels share the look of their ground.
std::vector<Rgb> GroundTile(const std::string& panelFile)
{
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> panel(SDL_LoadBMP(panelFile.c_str()), SDL_FreeSurface);
    std::vector<Rgb> tile;
    if (!panel) return tile;
    for (int y = panel->h - kTile; y < panel->h; y++)
        for (int x = 0; x < kTile; x++) tile.push_back(ReadRgb(panel.get(), x, y));
    return tile;
}

// The first section: the list's first entries whose ground looks like the first panel's.
int FirstSectionEntries(const std::vector<std::string>& names)
{
    const std::vector<Rgb> first = GroundTile(names.at(0));
    int n = 0;
    while (n < static_cast<int>(names.size()) && GroundTile(names[n]) == first) n++;
    return n;
}

std::string Seconds(int frames)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", frames * kFramePeriodMs / 1000.0);
    return text;
}

// The expert crosses the whole list twice with the shots off and never stands still for more
// than a second, nor falls out of the window.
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

// The novice, who only holds right and jumps fully when blocked, gets through the whole first
// section, the opening's two showings included. Prints where it stops for good, if anywhere.
TEST(Playability, NovicePassesTheFirstSection)
{
    TempDir dir;
    dir.CopyGameData();
    const int section = FirstSectionEntries(ListNames());
    ASSERT_GE(section, kShownTwice) << "the first section holds no more than the opening";
    const int goal = (kShownTwice + section) * kPanelWidth;
    const BotRun run = PlayBot(BotKind::kNovice, false, 1, (kShownTwice + Entries()) * kPanelWidth, kNoviceStuckLimit);
    EXPECT_GE(run.score, goal) << "stuck in " << run.stuckAt.Describe();
    EXPECT_EQ(run.fellOutAtFrame, -1) << "fell out of the window";
    // The farthest a novice gets with no shot at all stops short of gold: gold needs the expert's moves.
    EXPECT_LT(run.score, kGoldDistance);
    std::printf("novice, shots off: %d panels in %d frames; longest stand %d frames in %s\n", run.score / kPanelWidth,
                run.frames, run.longestStuck, run.stuckAt.Describe().c_str());
}

// The opening gives two seconds of open running before the first obstacle.
TEST(Playability, OpeningRunsTwoSecondsBeforeTheFirstObstacle)
{
    TempDir dir;
    dir.CopyGameData();
    const BotRun run = PlayBot(BotKind::kNovice, false, 1, kOpeningPanels * kPanelWidth, kNoviceStuckLimit);
    ASSERT_GT(run.firstBlockedFrame, 0) << "never met an obstacle";
    // The drop-in at the start is open running too: the runner walks while it falls.
    EXPECT_GE(run.firstBlockedFrame, kTwoSecondsOfFrames) << "first blocked in " << run.firstBlockedAt.Describe();
    std::printf("first obstacle after %d frames, in %s\n", run.firstBlockedFrame, run.firstBlockedAt.Describe().c_str());
}

// How long each bot stands still on each panel, the shots off: a row a panel, in list order.
// The novice plays until it is stuck for good; the expert crosses the list and never stands
// still more than a second on any panel.
TEST(Playability, StandingTimeByPanel)
{
    TempDir dir;
    dir.CopyGameData();
    const std::vector<std::string> names = ListNames();
    const int section = FirstSectionEntries(names);
    const int goal = (kShownTwice + static_cast<int>(names.size())) * kPanelWidth;
    const BotRun novice = PlayBot(BotKind::kNovice, false, 1, goal, kNoviceStuckLimit);
    const BotRun expert = PlayBot(BotKind::kExpert, false, 1, goal, kExpertStuckLimit);
    ASSERT_GT(novice.frames, 0);
    ASSERT_GT(expert.frames, 0);
    std::printf("%-26s %-30s %s\n", "panel", "novice stood (s)", "expert stood (s)");
    std::printf("%-26s %-30s %s\n", "", "longest / in all", "longest / in all");
    for (size_t i = 0; i < names.size(); i++) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        auto cell = [&](const BotRun& run) {
            const auto it = run.stands.find(name);
            if (it == run.stands.end()) return std::string("not reached");
            std::string text = Seconds(it->second.longest) + " / " + Seconds(it->second.total);
            if (run.score < goal && run.stuckAt.panel == name) text += " (stuck for good)";
            return text;
        };
        std::printf("%-26s %-30s %s%s\n", name.c_str(), cell(novice).c_str(), cell(expert).c_str(),
                    static_cast<int>(i) + 1 == section ? "   (end of the first section)" : "");
        const auto it = expert.stands.find(name);
        if (it == expert.stands.end()) {
            ADD_FAILURE() << "the expert never reached it";
            continue;
        }
        EXPECT_LE(it->second.longest, kExpertStuckLimit) << "the expert stood still too long";
    }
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
            const BotRun run = PlayBot(kind, true, seed, 0, 0, kDefaultGame);
            ASSERT_GT(run.frames, 0) << "the game did not run";
            // A stage ends on the clock or with the last life: four hits in all.
            EXPECT_TRUE(run.gameOver);
            EXPECT_TRUE(run.frames == kStageFrames || run.livesLost.size() == 4u)
                << run.frames << " frames, " << run.livesLost.size() << " hits";
            EXPECT_LE(run.livesLost.size(), 4u);
            EXPECT_EQ(run.fellOutAtFrame, -1) << "fell out of the window";
            scores.push_back(run.score);
            for (const TerrainSpot& spot : run.livesLost) losses[spot.panel]++;
            std::printf("%s seed %u: score %d (%.1f panels, %s) in %d frames; lives lost at", BotName(kind), seed,
                        run.score, double(run.score) / kPanelWidth, MedalName(MedalOf(run.score)), run.frames);
            for (const TerrainSpot& spot : run.livesLost) std::printf(" [%s]", spot.Describe().c_str());
            std::printf("; longest stand %d frames in %s\n", run.longestStuck, run.stuckAt.Describe().c_str());
        }
        std::sort(scores.begin(), scores.end());
        const int median = scores[scores.size() / 2];
        // Gold needs an expert's run: the expert wins it in a good stage, the novice never.
        if (kind == BotKind::kExpert) {
            EXPECT_GE(scores.back(), kGoldDistance);
        }
        if (kind == BotKind::kNovice) {
            EXPECT_LT(scores.back(), kGoldDistance);
        }
        std::printf("%s: median score %d (%.1f panels); lives lost by panel:", BotName(kind), median,
                    double(median) / kPanelWidth);
        for (const auto& [panel, count] : losses) std::printf(" %s %d", panel.c_str(), count);
        std::printf("\n");
    }
}

}  // namespace
