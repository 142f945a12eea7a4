// The assists: the key byte they write, the pace of a slower speed, the motion they spare, and
// an assisted game kept apart from the records.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Assists.h"
#include "GameBase.h"
#include "HitFeel.h"
#include "RunState.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {
constexpr Uint8 R = KEY_RIGHT;
constexpr Uint8 U = KEY_UP;
}

// Frame by frame: the keys held, and the key byte played.
TEST(Assists, KeyByteFromTheKeysHeld)
{
    struct Case { const char* name; bool autoRun, tapJump; std::vector<Uint8> held, played; };
    const Case cases[] = {
        {"none", false, false, {0, R, U, R | U, 0}, {0, R, U, R | U, 0}},
        // Right is held for the player; a press of it is written as a release for one frame.
        {"auto run", true, false, {0, 0, R, R, 0, 0, R, 0}, {R, R, 0, R, R, R, 0, R}},
        {"auto run keeps Up", true, false, {U, R | U, U}, {R | U, U, R | U}},
        // A press of Up holds it five frames; held longer, it stays held; a new press starts again.
        {"tap jump", false, true, {U, 0, 0, 0, 0, 0, 0}, {U, U, U, U, U, 0, 0}},
        {"tap jump held", false, true, {U, U, U, U, U, U, U, 0}, {U, U, U, U, U, U, U, 0}},
        {"tap jump again", false, true, {U, 0, U, 0, 0, 0, 0, 0}, {U, U, U, U, U, U, U, 0}},
        {"both", true, true, {0, U, 0, 0, 0, 0, 0}, {R, R | U, R | U, R | U, R | U, R | U, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssistKeys assist;
        assist.autoRun = c.autoRun;
        assist.tapJump = c.tapJump;
        std::vector<Uint8> played;
        for (Uint8 held : c.held) played.push_back(assist.Apply(held));
        EXPECT_EQ(played, c.played);
    }
}

// A slower speed lengthens every frame, carrying the fraction of a millisecond, so the frames
// average the exact period: in the wall time of 1000 full-speed frames, a game at 70 % plays 700.
TEST(Assists, SlowerSpeedPacesLongerFrames)
{
    struct Case { int speed; int framesIn16Seconds; };
    const Case cases[] = {{100, 1000}, {90, 900}, {80, 800}, {70, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        float carry = 0.0f;
        int elapsed = 0, frames = 0, shortest = 1000, longest = 0;
        while (elapsed + 1 <= 16000) {
            const int period = PacedPeriod(c.speed, &carry);
            if (elapsed + period > 16000) break;
            elapsed += period;
            frames++;
            shortest = std::min(shortest, period);
            longest = std::max(longest, period);
        }
        EXPECT_NEAR(frames, c.framesIn16Seconds, 1);
        EXPECT_LE(longest - shortest, 1);   // whole milliseconds, never more than one apart
    }
    // fps_no itself: the virtual clock waits out the longer frames of the run's speed.
    testClock.Reset();
    RunState& run = CurrentRun();
    run.options.comfort = true;
    run.options.speed = 70;
    RestartPacing();
    const Uint32 start = testClock.now;
    for (int i = 0; i < 700; i++) fps_no();
    EXPECT_NEAR(static_cast<double>(testClock.now - start), 16000.0, 25.0);
    // The designed game plays at full speed whatever the assist says.
    run.options.comfort = false;
    const Uint32 classicStart = testClock.now;
    for (int i = 0; i < 100; i++) fps_no();
    EXPECT_EQ(testClock.now - classicStart, 1600u);
    run.options.speed = 100;
    run.pacingCarry = 0.0f;
}

// motion = reduced: a hit neither shakes nor flashes, and its sparks glow where they stand.
TEST(Assists, ReducedMotionHitStaysStill)
{
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        HitFeel feel;
        feel.on = true;
        feel.shake = !reduced;
        feel.reduced = reduced;
        CChara chara;
        feel.Notice(chara);
        chara.life--;
        feel.Notice(chara);   // the hit
        std::vector<std::pair<float, float>> first;
        for (const Spark& s : feel.sparks) first.push_back({s.x, s.y});
        bool shook = false, moved = false;
        for (int frame = 0; frame < kShakeFrames; frame++) {
            shook = shook || feel.ShiftX() != 0 || feel.ShiftY() != 0;
            feel.Notice(chara);
            for (int i = 0; i < kHitSparks; i++)
                moved = moved || (feel.sparks[i].life > 0 && (feel.sparks[i].x != first[i].first || feel.sparks[i].y != first[i].second));
        }
        EXPECT_EQ(shook, !reduced);
        EXPECT_EQ(moved, !reduced);
        int shown = 0;
        for (const Spark& s : feel.sparks) shown += s.life > 0;
        EXPECT_GT(shown, 0);   // the sparks still show the hit
    }
}
