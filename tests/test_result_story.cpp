// What the default game tells of a run: the medals for a distance, the result screen's lines for
// each way a run ends, and the splits at the course's checkpoints against the best run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourseSections.h"
#include "Ghost.h"
#include "Medals.h"
#include "ResultStory.h"
#include "Splits.h"

TEST(Medals, DistancesGiveTheMedalAndWhatIsLeft)
{
    EXPECT_LT(kBronzeDistance, kSilverDistance);
    EXPECT_LT(kSilverDistance, kGoldDistance);
    struct Case { int score; Medal medal; int toNext; std::string line; };
    const Case cases[] = {
        {0, Medal::kNone, kBronzeDistance, "NO MEDAL  " + std::to_string(kBronzeDistance) + " TO BRONZE"},
        {kBronzeDistance - 1, Medal::kNone, 1, "NO MEDAL  1 TO BRONZE"},
        {kBronzeDistance, Medal::kBronze, kSilverDistance - kBronzeDistance,
         "BRONZE MEDAL  " + std::to_string(kSilverDistance - kBronzeDistance) + " TO SILVER"},
        {kSilverDistance + 5, Medal::kSilver, kGoldDistance - kSilverDistance - 5,
         "SILVER MEDAL  " + std::to_string(kGoldDistance - kSilverDistance - 5) + " TO GOLD"},
        {kGoldDistance, Medal::kGold, 0, "GOLD MEDAL"},
        {999999, Medal::kGold, 0, "GOLD MEDAL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MedalOf(c.score), c.medal) << c.score;
        EXPECT_EQ(DistanceToNextMedal(c.score), c.toNext) << c.score;
        EXPECT_EQ(MedalLine(c.score), c.line) << c.score;
    }
}

// Every way a run ends reads as it happened; every line fits the window in glyph cells.
TEST(ResultStory, LinesForEachEnding)
{
    struct Case { int lives; RunEnding ending; const char* section; const char* line; };
    const Case cases[] = {
        {-1, RunEnding::kOutOfLives, "", "OUT OF LIVES"},
        {-1, RunEnding::kOutOfLives, "meadow", "OUT OF LIVES IN THE MEADOW"},
        {0, RunEnding::kFinished, "", "FINISHED ON THE LAST LIFE"},
        {0, RunEnding::kFinished, "works", "FINISHED IN THE WORKS ON THE LAST LIFE"},
        {1, RunEnding::kFinished, "", "FINISHED WITH 1 LIFE LEFT"},
        {1, RunEnding::kFinished, "ruins", "FINISHED IN THE RUINS WITH 1 LIFE LEFT"},
        {3, RunEnding::kFinished, "", "FINISHED WITH 3 LIVES LEFT"},
        {3, RunEnding::kFinished, "Ruins", "FINISHED IN THE RUINS WITH 3 LIVES LEFT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndingOf(c.lives), c.ending) << c.lives;
        EXPECT_EQ(EndingLine(EndingOf(c.lives), c.lives, c.section), c.line);
    }
    EXPECT_EQ(BestLine(4024, true), "BEST 004024 NEW");
    EXPECT_EQ(BestLine(4024, false), "BEST 004024");
    EXPECT_EQ(GhostLine(252), "AHEAD OF THE GHOST BY 252");
    EXPECT_EQ(GhostLine(-40), "BEHIND THE GHOST BY 40");
    EXPECT_EQ(GhostLine(0), "LEVEL WITH THE GHOST");
    constexpr size_t kCellsAcross = 420 / 8;
    for (const std::string& line : {EndingLine(RunEnding::kFinished, 9, "meadow"), MedalLine(1), GhostLine(-999999)})
        EXPECT_LE(line.size(), kCellsAcross) << line;
}

TEST(Splits, TimesAndDifferences)
{
    struct Case { int frames; const char* time; };
    // 16 ms frames; tenths are cut, never rounded up.
    const Case times[] = {{0, "0.0"}, {6, "0.0"}, {7, "0.1"}, {62, "0.9"}, {63, "1.0"}, {1336, "21.3"}, {4000, "64.0"}};
    for (const Case& c : times) EXPECT_EQ(SplitTime(c.frames), c.time) << c.frames;
    EXPECT_EQ(SplitDifference(100, 181), "-1.2");
    EXPECT_EQ(SplitDifference(181, 100), "+1.2");
    EXPECT_EQ(SplitDifference(100, 100), "-0.0");
}

namespace {
// Sections starting at scores 0, 300 and 600 of a ten-panel list: entry 0 at the start, the two
// others where the course's formula puts them.
CourseSections ThreeSections()
{
    std::vector<std::string> names;
    for (int i = 0; i < 10; i++) names.push_back("p" + std::to_string(i));
    CourseSections sections;
    std::string error;
    EXPECT_TRUE(sections.Parse("a p0\nb p3\nc p6\n", names, &error)) << error;
    return sections;
}

// A run that advances `step` pixels each frame.
GhostRun SteadyRun(int frames, int step)
{
    GhostRun run;
    for (int i = 1; i <= frames; i++) run.frames.push_back({step * i, 150, 0, 0});
    return run;
}

struct SplitSeen {
    int frame;                // the frame the split first showed
    std::string label;
    std::string difference;
    bool ahead;
    int shownFrames;          // frames it stayed
};

// Plays a run of `step` pixels a frame against raced and notes each split that showed.
std::vector<SplitSeen> PlaySplits(const CourseSections& sections, const GhostRun* raced, int step, int frames)
{
    Splits splits;
    splits.Begin(&sections, raced);
    std::vector<SplitSeen> seen;
    bool was = false;
    for (int frame = 1; frame <= frames; frame++) {
        splits.NoteFrame(step * frame);
        const SplitView& view = splits.View();
        if (view.shown && (!was || seen.back().label != view.label))
            seen.push_back({frame, view.label, view.difference, view.ahead, 0});
        if (view.shown) seen.back().shownFrames++;
        was = view.shown;
    }
    return seen;
}
}  // namespace

// A table of runs against a best run of 3 pixels a frame: faster is ahead (green), slower behind,
// none raced shows no difference; the start of the first section is no checkpoint.
TEST(Splits, CheckpointsAgainstTheBestRun)
{
    const CourseSections sections = ThreeSections();
    const int b = sections.At(1).startScore;
    const int c = sections.At(2).startScore;
    const GhostRun best = SteadyRun(4000, 3);
    const int bestAtB = (b + 2) / 3, bestAtC = (c + 2) / 3;
    const int fastAtB = (b + 3) / 4, fastAtC = (c + 3) / 4;
    const int slowAtB = (b + 1) / 2;

    const std::vector<SplitSeen> fast = PlaySplits(sections, &best, 4, 4000);
    ASSERT_EQ(fast.size(), 2u);
    EXPECT_EQ(fast[0].frame, fastAtB);
    EXPECT_EQ(fast[0].label, "B " + SplitTime(fastAtB));
    EXPECT_EQ(fast[0].difference, SplitDifference(fastAtB, bestAtB));
    EXPECT_EQ(fast[0].difference[0], '-');
    EXPECT_TRUE(fast[0].ahead);
    EXPECT_EQ(fast[0].shownFrames, kSplitShownFrames);
    EXPECT_EQ(fast[1].label, "C " + SplitTime(fastAtC));
    EXPECT_EQ(fast[1].difference, SplitDifference(fastAtC, bestAtC));

    const std::vector<SplitSeen> slow = PlaySplits(sections, &best, 2, 4000);
    ASSERT_EQ(slow.size(), 2u);
    EXPECT_EQ(slow[0].frame, slowAtB);
    EXPECT_EQ(slow[0].difference[0], '+');
    EXPECT_FALSE(slow[0].ahead);

    const std::vector<SplitSeen> alone = PlaySplits(sections, nullptr, 3, 4000);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0].difference, "");

    // A best run that never reached the last checkpoint: no difference there.
    const GhostRun shortBest = SteadyRun((b + c) / 2 / 3, 3);
    const std::vector<SplitSeen> past = PlaySplits(sections, &shortBest, 3, 4000);
    ASSERT_EQ(past.size(), 2u);
    EXPECT_NE(past[0].difference, "");
    EXPECT_EQ(past[1].difference, "");

    // A run that stops short of a checkpoint shows none.
    EXPECT_TRUE(PlaySplits(sections, &best, 0, 4000).empty());
    // A course without sections shows none.
    EXPECT_TRUE(PlaySplits(CourseSections(), &best, 4, 4000).empty());
}
