// Frame pacing with the real clock: the whole program in-process, 300 paced frames of play.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestSupport.h"

namespace {
constexpr int kIntervals = 300;
}

// The game's clock is SDL's millisecond tick count, read by the pacing alone; its last reading in
// a frame is the frame's pacing point. Consecutive pacing points are at least 16 ticks apart, and
// waiting for the next whole millisecond must not stretch the typical frame: median under 17.
//
// SDL 1.2 truncates the sub-second part of its count toward zero, so once a second, where that part
// changes sign, one tick lasts 2 ms: a frame that sleeps across it sees one tick less. A gap of 15
// is allowed at most once per second of play, and nothing shorter.
TEST(Pacing, RealClockFramesAtLeast16MsApartMedianUnder17)
{
    TempDir dir;
    WriteSampleGameData(dir, 2);
    testClock.useReal = true;

    std::vector<Uint32> pacingPoints;
    pacingPoints.reserve(kIntervals + 2);
    // The title's key, and E on a result screen, should one come.
    DrivePlan plan = ClassicGames(1);
    plan.freshClock = false;
    plan.watch = [&](const DrivenFlip& f) {
        if (!f.Play()) return;
        pacingPoints.push_back(testClock.lastRead);
        if (pacingPoints.size() == size_t(kIntervals + 1)) PushQuit();
    };
    DriveProgram(plan);

    // The first frame follows the title, which is not paced; from the second frame on all are.
    ASSERT_GE(pacingPoints.size(), size_t(kIntervals + 1));
    std::vector<Uint32> gaps;
    for (int i = 1; i <= kIntervals; i++) gaps.push_back(pacingPoints[i] - pacingPoints[i - 1]);
    const Uint32 seconds = (pacingPoints[kIntervals] - pacingPoints[0]) / 1000 + 1;
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 15u) << testing::PrintToString(gaps);
    EXPECT_LE(std::count(gaps.begin(), gaps.end(), 15u), std::ptrdiff_t(seconds)) << testing::PrintToString(gaps);
    std::nth_element(gaps.begin(), gaps.begin() + kIntervals / 2, gaps.end());
    EXPECT_LT(gaps[kIntervals / 2], 17u) << "sorted around the median: " << testing::PrintToString(gaps);
}
