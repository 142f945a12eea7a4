// The character's movement, driven update by update on composed map images built here: a flat
// floor, a wall at a known column, or open void.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Assists.h"
#include "CharaClass.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {

constexpr int kFloorTop = 200;                 // first solid row of the floor
constexpr int kStandingY = kFloorTop - 31;     // the sprite's bottom row rests on the floor's top row

// One character on a map image of the test's making. It runs without its sheet: movement does
// not depend on it.
struct Rig {
    TempDir dir;
    SDL_Surface* map = MakeMapImage();
    CChara chara;
    int score = 0;
    int gameState = 0;

    ~Rig() { SDL_FreeSurface(map); }

    // One update; returns the advance.
    int Step(int keys = 0)
    {
        const int before = score;
        chara.UpDate(nullptr, map, &score, keys, &gameState);
        return score - before;
    }
    void Steps(int n, int keys = 0)
    {
        for (int i = 0; i < n; i++) Step(keys);
    }
    // A floor over the whole width; the character drops in from the start and comes to stand.
    void StandOnFloor()
    {
        FillSolid(map, 0, kFloorTop, kScreenWidth, kScreenHeight - kFloorTop);
        Steps(40);
        ASSERT_EQ(chara.y, kStandingY);
        ASSERT_EQ(chara.jumpState, 0);
    }
    // Hit by a shot and knocked out until the respawn, holding keys throughout.
    void KnockedOutAndBack(int keys = 0)
    {
        chara.damageState = 2;
        Steps(16, keys);
    }
};

}  // namespace

TEST(CharaFall, SpeedGrowsOnePixelAtItsSteps)
{
    Rig rig;   // open void: nothing to land on
    struct Range { int first, last, pixels; };
    const Range ranges[] = {{1, 21, 8}, {22, 57, 9}, {58, 92, 10}, {93, 128, 11}};
    int update = 0;
    for (const Range& r : ranges) {
        for (; update < r.last; ) {
            update++;
            const int before = rig.chara.y;
            rig.Step();
            ASSERT_EQ(rig.chara.y - before, r.pixels) << "update " << update;
        }
    }
    EXPECT_EQ(rig.chara.jumpState, 0);
}

TEST(CharaJump, HoldingUpChargesThenJumpsInTheFifthUpdate)
{
    Rig rig;
    rig.StandOnFloor();
    const float charges[] = {1.5f, 3.0f, 4.5f, 6.0f};
    for (float charge : charges) {
        rig.Step(KEY_UP);
        EXPECT_EQ(rig.chara.jumpSpeed, charge);
        EXPECT_EQ(rig.chara.jumpState, 0);
        EXPECT_EQ(rig.chara.y, kStandingY);
    }
    rig.Step(KEY_UP);
    EXPECT_EQ(rig.chara.jumpState, 1);
    EXPECT_EQ(rig.chara.jumpSpeed, 7.5f);
    EXPECT_EQ(rig.chara.y, kStandingY - 7);
    EXPECT_EQ(rig.chara.animX, 105);   // the jump pose, and one step of rising
}

// Up held for 1 to 4 updates and let go starts the jump in the release update; held for 5
// starts it in the 5th. The start update is the jump's 1st.
TEST(CharaJump, ChargedHeightAndTop)
{
    struct Case { int held; float charge; int rise; int topUpdate; };
    const Case cases[] = {{1, 1.5f, 6, 6}, {2, 3.0f, 21, 12}, {3, 4.5f, 45, 16}, {4, 6.0f, 72, 19}, {5, 7.5f, 105, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        Rig rig;
        rig.StandOnFloor();
        rig.Steps(c.held < 5 ? c.held : 4, KEY_UP);
        rig.Step(c.held < 5 ? 0 : KEY_UP);
        ASSERT_EQ(rig.chara.jumpState, 1);
        EXPECT_EQ(rig.chara.jumpSpeed, c.charge);
        std::vector<int> ys = {rig.chara.y};   // ys[i]: y after the jump's (i+1)th update
        for (int i = 0; i < 40; i++) {
            rig.Step();
            ys.push_back(rig.chara.y);
        }
        int top = 0;
        for (int i = 1; i < static_cast<int>(ys.size()); i++)
            if (ys[i] < ys[top]) top = i;
        EXPECT_EQ(kStandingY - ys[top], c.rise);
        EXPECT_EQ(top + 1, c.topUpdate);
        if (c.charge == 7.5f) {
            const std::vector<int> rises = {7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0,
                                            -1, -2, -3, -3, -4};
            std::vector<int> got = {kStandingY - ys[0]};
            for (size_t i = 1; i < rises.size(); i++) got.push_back(ys[i - 1] - ys[i]);
            EXPECT_EQ(got, rises);
        }
    }
}

// A landing on the row below the sprite leaves it one pixel above standing: the next update
// drops that pixel in free fall and lands again.
TEST(CharaJump, LandsThenDropsOneMorePixel)
{
    Rig rig;
    rig.StandOnFloor();
    rig.Step(KEY_UP);
    rig.Step();
    ASSERT_EQ(rig.chara.jumpState, 1);
    int updates = 0;
    while (rig.chara.jumpState != 0 && updates++ < 100) rig.Step();
    EXPECT_EQ(rig.chara.y, kStandingY - 1);
    EXPECT_EQ(rig.chara.animX, 104);
    EXPECT_EQ(rig.chara.secondJumpReady, 0);
    rig.Step();
    EXPECT_EQ(rig.chara.y, kStandingY);
    EXPECT_EQ(rig.chara.animX, 104);
    rig.Step();
    EXPECT_EQ(rig.chara.y, kStandingY);
    EXPECT_EQ(rig.chara.fallSpeed, 3.0f);
}

TEST(CharaJump, RespawnArcRisesTo199AboveTheWindow)
{
    Rig rig;
    rig.StandOnFloor();
    rig.KnockedOutAndBack();
    ASSERT_EQ(rig.chara.y, -35);
    std::vector<int> ys;
    for (int i = 0; i < 40; i++) {
        rig.Step();
        ys.push_back(rig.chara.y);
    }
    EXPECT_EQ(ys[24], -199);   // the 25th update after the respawn update
    EXPECT_GT(ys[23], -199);
    for (int y : ys) EXPECT_GE(y, -199);
}

// A jump started by letting go of up is armed at once; up pressed again in the jump's kth
// update fires the second jump from the 9th on.
TEST(CharaJump, SecondJumpFromTheNinthMotionUpdate)
{
    struct Case { int pressedIn; bool fires; };
    const Case cases[] = {{2, false}, {8, false}, {9, true}, {12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressedIn);
        Rig rig;
        rig.StandOnFloor();
        rig.Steps(2, KEY_UP);
        rig.Step();   // the jump's 1st update
        ASSERT_EQ(rig.chara.jumpState, 1);
        EXPECT_EQ(rig.chara.secondJumpReady, 1);
        rig.Steps(c.pressedIn - 2);
        rig.Step(KEY_UP);
        EXPECT_EQ(rig.chara.jumpState, c.fires ? 2 : 1);
        if (c.fires) {
            EXPECT_EQ(rig.chara.jumpSpeed, 6.0f);
            EXPECT_EQ(rig.chara.jumpTime, 0.0f);
            EXPECT_EQ(rig.chara.animX, 104);
        }
    }
}

// A jump started by holding up is armed only once up is let go.
TEST(CharaJump, HeldJumpIsArmedAfterTheRelease)
{
    Rig rig;
    rig.StandOnFloor();
    rig.Steps(5, KEY_UP);   // the jump starts in the 5th
    rig.Steps(10, KEY_UP);  // its 11th update, up held all along
    EXPECT_EQ(rig.chara.jumpState, 1);
    EXPECT_EQ(rig.chara.secondJumpReady, 0);
    rig.Step();
    EXPECT_EQ(rig.chara.secondJumpReady, 1);
    rig.Step(KEY_UP);
    EXPECT_EQ(rig.chara.jumpState, 2);
    // No third jump.
    rig.Step();
    rig.Steps(3, KEY_UP);
    EXPECT_EQ(rig.chara.jumpState, 2);
    EXPECT_LT(rig.chara.jumpSpeed, 6.0f);
}

TEST(CharaJump, UpHeldThroughARespawnFiresInTheNinthUpdateAfter)
{
    Rig rig;
    rig.StandOnFloor();
    rig.KnockedOutAndBack(KEY_UP);
    ASSERT_EQ(rig.chara.damageState, 0);
    ASSERT_EQ(rig.chara.jumpSpeed, 10.0f);
    rig.Steps(8, KEY_UP);
    EXPECT_EQ(rig.chara.jumpState, 1);
    rig.Step(KEY_UP);
    EXPECT_EQ(rig.chara.jumpState, 2);
    EXPECT_EQ(rig.chara.jumpSpeed, 6.0f);
}

// The front column is the one just right of the 27-pixel body.
TEST(CharaWalk, AtMostThreePixelsAndStoppedByAWall)
{
    struct Case { int wallOffset; int advance; };
    const Case cases[] = {{27, 0}, {28, 1}, {29, 2}, {30, 3}, {0, 3}};   // 0: no wall
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallOffset);
        Rig rig;
        rig.StandOnFloor();
        if (c.wallOffset != 0) FillSolid(rig.map, kCharaColumn + c.wallOffset, 0, 4, kFloorTop);
        std::vector<int> anim;
        for (int i = 0; i < 19; i++) {
            EXPECT_EQ(rig.Step(KEY_RIGHT), c.advance) << i;
            EXPECT_EQ(rig.chara.scrollStep, c.advance);
            anim.push_back(rig.chara.animX);
        }
        // The legs run whether or not the body moves.
        EXPECT_EQ(anim, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 0, 2, 4}));
        EXPECT_EQ(rig.chara.dashDelay, 0);   // right held throughout never dashes
        EXPECT_EQ(rig.chara.x, kCharaColumn);
    }
}

// Right pressed, released for a number of updates, pressed again.
TEST(CharaDash, DoubleTapWindow)
{
    struct Case { int released; bool dashes; };
    const Case cases[] = {{1, true}, {2, true}, {6, true}, {7, false}, {8, false}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        Rig rig;
        rig.StandOnFloor();
        rig.Step(KEY_RIGHT);
        ASSERT_EQ(rig.chara.dashDelay, 0);
        rig.Steps(c.released);
        const int advance = rig.Step(KEY_RIGHT);
        EXPECT_EQ(rig.chara.dashDelay > 0, c.dashes);
        EXPECT_EQ(advance, c.dashes ? 8 : 3);
    }
}

TEST(CharaDash, FirstPressOfAGameNeverDashes)
{
    const int idleBefore[] = {0, 1, 6, 40, 200};
    for (int idle : idleBefore) {
        SCOPED_TRACE(idle);
        Rig rig;
        FillSolid(rig.map, 0, kFloorTop, kScreenWidth, kScreenHeight - kFloorTop);
        rig.Steps(idle);
        rig.Step(KEY_RIGHT);
        EXPECT_EQ(rig.chara.dashDelay, 0);
    }
}

TEST(CharaDash, SeventeenUpdatesEightyEightPixels)
{
    Rig rig;
    rig.StandOnFloor();
    rig.Step(KEY_RIGHT);
    rig.Step();
    std::vector<int> advances, anims;
    for (int i = 0; i < 18; i++) {
        advances.push_back(rig.Step(i == 0 ? KEY_RIGHT : 0));
        anims.push_back(rig.chara.animX);
        if (i == 15) {
            EXPECT_EQ(rig.chara.dashDelay, 1);
        }
    }
    EXPECT_EQ(advances, (std::vector<int>{8, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0}));
    EXPECT_EQ(anims, (std::vector<int>{49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 80, 0, 0}));
    EXPECT_EQ(rig.chara.dashDelay, 0);
    EXPECT_EQ(rig.chara.animY, 0);
    EXPECT_EQ(rig.score, 3 + 88);   // the first tap walked 3
}

// After a dash ends, a double tap whose second press falls in the nth update after it.
TEST(CharaDash, NextDashFromTheFortySecondUpdateAfter)
{
    struct Case { int secondPressIn; bool dashes; };
    const Case cases[] = {{41, false}, {42, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondPressIn);
        Rig rig;
        rig.StandOnFloor();
        rig.Step(KEY_RIGHT);
        rig.Step();
        rig.Step(KEY_RIGHT);
        rig.Steps(16);
        ASSERT_EQ(rig.chara.dashDelay, 0);
        ASSERT_EQ(rig.chara.dashCoolTime, 39);
        rig.Steps(c.secondPressIn - 3);
        rig.Step(KEY_RIGHT);
        rig.Step();
        rig.Step(KEY_RIGHT);
        EXPECT_EQ(rig.chara.dashDelay > 0, c.dashes);
    }
}

TEST(CharaDamage, KnockOutFreezesEverythingThenRespawns)
{
    Rig rig;
    rig.StandOnFloor();
    rig.Steps(3, KEY_RIGHT);
    const int score = rig.score;
    const int protection = rig.chara.invincibleFlg;
    TrailRecord trail[kTrailLength];
    std::copy(rig.chara.trail, rig.chara.trail + kTrailLength, trail);

    rig.chara.damageState = 2;
    std::vector<int> poses;
    for (int i = 0; i < 15; i++) {
        rig.Step(KEY_RIGHT | KEY_UP);
        poses.push_back(rig.chara.animX);
        EXPECT_EQ(rig.chara.damageState, 1);
        EXPECT_EQ(rig.chara.animY, 8);
    }
    EXPECT_EQ(poses, (std::vector<int>{74, 76, 78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100, 102}));
    EXPECT_EQ(rig.score, score);
    EXPECT_EQ(rig.chara.scrollStep, 3);
    EXPECT_EQ(rig.chara.y, kStandingY);
    EXPECT_EQ(rig.chara.invincibleFlg, protection);
    for (int i = 0; i < kTrailLength; i++) {
        EXPECT_EQ(rig.chara.trail[i].x, trail[i].x);
        EXPECT_EQ(rig.chara.trail[i].animX, trail[i].animX);
    }

    rig.Step(KEY_RIGHT | KEY_UP);   // the 16th: respawn
    EXPECT_EQ(rig.score, score);
    EXPECT_EQ(rig.chara.damageState, 0);
    EXPECT_EQ(rig.chara.x, kCharaColumn);
    EXPECT_EQ(rig.chara.y, -35);
    EXPECT_EQ(rig.chara.jumpState, 1);
    EXPECT_EQ(rig.chara.jumpSpeed, 10.0f);
    EXPECT_EQ(rig.chara.jumpTime, 0.0f);
    EXPECT_EQ(rig.chara.reviveWait, 90);
    EXPECT_EQ(rig.chara.invincibleFlg, 160);
    EXPECT_EQ(rig.chara.animX, 104);
    EXPECT_EQ(rig.chara.animY, 0);
    EXPECT_EQ(rig.chara.Get_Life(), 2);
    // The lockout: right does not walk until it is over.
    EXPECT_EQ(rig.Step(KEY_RIGHT), 0);
}

TEST(CharaDamage, FourthHitWithThreeLivesIsGameOver)
{
    Rig rig;
    rig.StandOnFloor();
    for (int hit = 1; hit <= 3; hit++) {
        rig.KnockedOutAndBack();
        EXPECT_EQ(rig.chara.Get_Life(), 3 - hit);
        EXPECT_EQ(rig.gameState, 0);
    }
    rig.chara.damageState = 2;
    rig.Step();
    EXPECT_EQ(rig.chara.Get_Life(), -1);
    EXPECT_EQ(rig.gameState, 1);
    EXPECT_EQ(rig.chara.damageState, 1);   // the knock-out still begins
}

namespace {

// The character's vertical motion done the slow way: every pixel of every move probed, with
// nothing skipped outside the image.
struct SlowFall {
    int y;
    int jumpState;
    float jumpSpeed, jumpTime, fallSpeed;

    static bool RowSolid(SDL_Surface* map, int row)
    {
        for (int k = 0; k < 27; k++)
            if (getpixel(map, kCharaColumn + k, row) != kEmptyPixel) return true;
        return false;
    }
    void Land()
    {
        jumpState = 0;
        jumpTime = 0.0f;
        jumpSpeed = 0.0f;
    }
    void Update(SDL_Surface* map)
    {
        if (jumpState == 0) {
            if (RowSolid(map, y + 31)) {
                fallSpeed = 3.0f;
            } else {
                fallSpeed += 0.01f;
                for (int n = 0; n < static_cast<int>(fallSpeed * 2.8f); n++) {
                    if (RowSolid(map, y + 31)) {
                        Land();
                        break;
                    }
                    y++;
                }
            }
            return;
        }
        jumpSpeed = jumpSpeed + jumpTime * -2.8f;
        jumpTime += 0.01f;
        for (int n = 0; n < std::abs(static_cast<int>(jumpSpeed)); n++) {
            if (jumpSpeed < 0.0f) {
                if (RowSolid(map, y + 32)) {
                    Land();
                    break;
                }
            } else if (RowSolid(map, y)) {
                jumpTime = 1.0f;
                break;
            }
            y += jumpSpeed > 0.0f ? -1 : 1;
        }
    }
};

}  // namespace

// Rows wholly outside the image are not probed one by one; the result must be the same as if
// they were, also at the image's edge rows.
TEST(CharaFall, SkippedProbesMatchTheSlowWay)
{
    struct Case { const char* what; bool edgeRows; int y; int jumpState; float jumpSpeed; int updates; };
    const Case cases[] = {
        {"free fall into the void", false, -35, 0, 0.0f, 300},
        {"jump falling into the void", false, 100, 1, 4.0f, 300},
        {"arc from above the window", false, -35, 1, 10.0f, 300},
        {"onto the bottom row", true, 150, 1, 3.0f, 100},
        {"free fall onto the bottom row", true, 150, 0, 0.0f, 100},
        {"into the top row", true, 20, 1, 10.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.edgeRows) {
            FillSolid(rig.map, 0, 0, kScreenWidth, 1);
            FillSolid(rig.map, 0, kScreenHeight - 1, kScreenWidth, 1);
        }
        rig.chara.y = c.y;
        rig.chara.jumpState = c.jumpState;
        rig.chara.jumpSpeed = c.jumpSpeed;
        rig.chara.jumpTime = 0.0f;
        SlowFall slow{c.y, c.jumpState, c.jumpSpeed, 0.0f, rig.chara.fallSpeed};
        for (int i = 0; i < c.updates; i++) {
            rig.Step();
            slow.Update(rig.map);
            ASSERT_EQ(rig.chara.y, slow.y) << "update " << i + 1;
            ASSERT_EQ(rig.chara.jumpState, slow.jumpState) << "update " << i + 1;
            ASSERT_EQ(rig.chara.jumpSpeed, slow.jumpSpeed) << "update " << i + 1;
        }
        if (c.edgeRows) {
            EXPECT_EQ(rig.chara.y, kScreenHeight - 1 - 31) << "standing on the bottom row";
        }
    }
}

// A whole stage of falling in a jump below the window: the speed grows with the square of the
// time and the position with its cube, and both stay well inside an int.
TEST(CharaFall, EndlessFallInAJumpStaysInRange)
{
    Rig rig;
    rig.Steps(4, KEY_UP);
    rig.Step(KEY_UP);
    ASSERT_EQ(rig.chara.jumpState, 1);
    int lowest = rig.chara.y;
    for (int i = 5; i < 4000; i++) {
        rig.Step();
        if (rig.chara.jumpSpeed < 0.0f) {
            ASSERT_GE(rig.chara.y, lowest) << "update " << i + 1;
        }
        lowest = rig.chara.y;
    }
    EXPECT_EQ(rig.chara.jumpState, 1);
    EXPECT_GT(rig.chara.y, 200000000);
    EXPECT_LT(rig.chara.y, 400000000);
    EXPECT_LT(rig.chara.jumpSpeed, -200000.0f);
    EXPECT_GT(rig.chara.jumpSpeed, -250000.0f);
}

// The assists write into the key byte what a player's keys would: with run-mode = auto the runner
// walks with no key held and a tap of Right dashes; with jump-mode = tap a tap of Up (one frame)
// jumps as high as Up held to the full charge.
TEST(CharaAssists, AutoRunDashesOnATapAndATapJumpIsFull)
{
    {
        SCOPED_TRACE("run-mode = auto");
        Rig rig;
        rig.StandOnFloor();
        AssistKeys assist;
        assist.autoRun = true;
        EXPECT_EQ(rig.Step(assist.Apply(0)), 3);   // walks with nothing held
        EXPECT_EQ(rig.Step(assist.Apply(0)), 3);
        rig.Step(assist.Apply(KEY_RIGHT));          // the tap: written released for a frame
        EXPECT_EQ(rig.chara.dashDelay, 0);
        EXPECT_EQ(rig.Step(assist.Apply(0)), 8);    // then held again: the double tap dashes
        EXPECT_GT(rig.chara.dashDelay, 0);
    }
    // The height of a jump: Up held for n frames by the player, or tapped once with the assist.
    const auto topOfJump = [](bool tap, int heldFrames) {
        Rig rig;
        rig.StandOnFloor();
        AssistKeys assist;
        assist.tapJump = tap;
        int top = rig.chara.y;
        for (int frame = 0; frame < 80; frame++) {
            rig.Step(assist.Apply(frame < heldFrames ? KEY_UP : 0));
            top = std::min(top, rig.chara.y);
        }
        return kStandingY - top;
    };
    EXPECT_EQ(topOfJump(true, 1), topOfJump(false, 5));
    EXPECT_GT(topOfJump(true, 1), topOfJump(false, 1));
    EXPECT_EQ(topOfJump(true, 5), topOfJump(false, 5));
}
