// Ten games in one process through the retry path. Every game builds a new GameBase that loads
// every picture and the map list again (on the run's window, which stays open) and reloads panels
// while it scrolls, so anything not freed at the end of a game shows as heap that grows from one
// game to the next: from game 3 to game 10, seven times over.
// In the sanitizer build LeakSanitizer also checks the process at exit for lost blocks.

#include <malloc.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace {
// Bytes of heap in use by the program's allocations.
long HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    // Large blocks such as the screen are mapped on their own at first and from the heap later.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>(m.uordblks + m.hblkhd);
#endif
}
}

TEST(Leaks, TenGamesThroughRetryKeepTheHeapFlat)
{
    constexpr int kGames = 10;
    TempDir dir;
    WriteFallThroughGame(dir);
    // A small picture's worth: a per-game leak of the icon's size would add seven times this.
    const int iconBytes = 64 * 64 * 3;
    WriteSolidBmp(dir.Path() + "/p.bmp", 64, 64, {0, 0, 248});

    // Heap in use on the first title pass of each game: the previous game is gone, this one is
    // built and its window open, the same point in every game.
    std::vector<long> heapAtTitle(kGames + 1, 0);
    int stripFrames = 0;   // first play frames that show the terrain strip: the panels loaded
    const DrivenRun run = DriveProgram(Watched(FullStageGames(kGames, kFirstPlayFlip), [&](const DrivenFlip& f) {
        if (f.inGame == 1 && f.game <= kGames) heapAtTitle[f.game] = HeapInUse();
        if (f.inGame == kFirstPlayFlip && NearRgb(ReadRgb(f.screen, 300, 4), kStripColour)) stripFrames++;
    }));

    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.flips, kGames * kGameFlips) << "a stage did not run its full 4000 frames";
    std::string expected;
    // The fall-through game has no sky, which each game says before it reads the terrain.
    for (int g = 0; g < kGames; g++) expected += "Not Found ./Images/Sky.bmp\nopen\n";
    EXPECT_EQ(run.output, expected + "OFF\n");
    EXPECT_EQ(stripFrames, kGames);

    // From game 3 on every game has done exactly what the one before did.
    const long growth = heapAtTitle[kGames] - heapAtTitle[3];
    RecordProperty("heap_growth_bytes", static_cast<int>(growth));
    EXPECT_LT(growth, iconBytes) << "heap after game 2: " << heapAtTitle[3] << ", after game " << kGames - 1 << ": " << heapAtTitle[kGames];
}
