// Can the default terrain be played through? A scripted runner plays the built map list
// through the real terrain and character code, headless, and must never get stuck nor fall out
// of the window. A panel that cannot be passed makes this fail.

#include <gtest/gtest.h>

#include <string>

#include "CharaClass.h"
#include "MapClass.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {

constexpr int kPanelWidth = kScreenWidth;
constexpr int kStuckLimit = 180;         // about three seconds of frames without any advance
constexpr int kBodyFront = kCharaColumn + 27;   // the first column in front of the body
constexpr int kPasses = 2;               // full passes of the list to play

// The list entry on screen at world x: the first two entries are shown twice, then the ring.
int EntryShownAt(int worldX, int entries)
{
    const int shown = worldX / kPanelWidth;
    return shown < 2 ? shown : (shown - 2) % entries;
}

// A simple player: holds right; when the way is blocked it charges a full jump, and if the
// way is still blocked once that jump stops rising it jumps a second time.
class Runner {
public:
    int Keys(const CChara& chara, bool blocked)
    {
        int keys = KEY_RIGHT;
        const bool rising = chara.y < lastY;
        lastY = chara.y;
        if (chara.jumpState == 0) {
            charging = charging || blocked;
            if (charging) keys |= KEY_UP;   // held until the charge starts the jump
        } else {
            charging = false;               // letting go arms the second jump
            if (chara.jumpState == 1 && blocked && !rising && chara.secondJumpReady) keys |= KEY_UP;
        }
        return keys;
    }

private:
    bool charging = false;
    int lastY = 0;
};

TEST(Playability, RunnerCrossesTheWholeListTwice)
{
    TempDir dir;
    dir.CopyGameData();

    MapClass map;
    CChara chara;
    const int entries = map.ListEnd();
    ASSERT_GE(entries, 2) << "the built map.ini names fewer than two panels";

    // Two shown panels before the ring starts over, then every entry once per pass.
    const int goal = (2 + kPasses * entries) * kPanelWidth;
    Runner runner;
    int score = 0;
    int gameState = 0;
    int stuckFrames = 0;
    bool blocked = false;
    for (int frame = 0; score < goal; frame++) {
        map.UpdateMap(score);
        const int before = score;
        chara.UpDate(nullptr, map.MapImage(), &score, runner.Keys(chara, blocked), &gameState);
        blocked = score == before;
        stuckFrames = blocked ? stuckFrames + 1 : 0;

        const int worldX = score + kBodyFront;
        const std::string where = std::string(map.mapNames[EntryShownAt(worldX, entries)]) + " at panel x " +
                                  std::to_string(worldX % kPanelWidth) + ", frame " + std::to_string(frame);
        ASSERT_LE(stuckFrames, kStuckLimit) << "stuck in " << where;
        ASSERT_LT(chara.y + kCharaCell - 1, kScreenHeight) << "fell out of the window in " << where;
        ASSERT_EQ(gameState, 0) << "the game ended in " << where;
    }
}

}  // namespace
