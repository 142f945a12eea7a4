// Drawing the character: the blinking sprite, the afterimage and the sheet's alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CharaClass.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {

constexpr int kSheetColumns = 17;
constexpr int kSheetRows = 8;
constexpr int kFloorTop = 200;

// Every cell of the sheet full red, with green and blue telling the cell apart; no black, so
// every pixel of a cell is drawn.
Rgb Cell(int column, int row)
{
    return Rgb{255, static_cast<Uint8>(8 * column + 4), static_cast<Uint8>(30 * row + 10)};
}

bool WriteSheet()
{
    std::filesystem::create_directories("Images");
    return WriteBmp24("Images/RAZAVID.bmp", kSheetColumns * 32, kSheetRows * 32,
                      [](int x, int y) { return Cell(x / 32, y / 32); });
}

struct DrawRig {
    TempDir dir;
    bool sheet = WriteSheet();
    SDL_Surface* map = MakeMapImage();
    CChara chara;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    int score = 0;
    int gameState = 0;

    DrawRig() { FillSolid(map, 0, kFloorTop, kScreenWidth, kScreenHeight - kFloorTop); }
    ~DrawRig()
    {
        SDL_FreeSurface(screen);
        SDL_FreeSurface(map);
    }
    void Steps(int n, int keys = 0)
    {
        for (int i = 0; i < n; i++) chara.UpDate(nullptr, map, &score, keys, &gameState);
    }
    // A frame's drawing onto a black screen.
    void Draw()
    {
        SDL_FillRect(screen, nullptr, 0);
        chara.Draw(screen);
    }
    bool Black(int x, int y) const
    {
        const Rgb c = ReadRgb(screen, x, y);
        return c.r == 0 && c.g == 0 && c.b == 0;
    }
    bool ShowsCell(int x, int y, int animX, int animY) const
    {
        const Rgb c = ReadRgb(screen, x, y), want = Cell(animX / 8, animY / 8);
        return c.r == want.r && c.g == want.g && c.b == want.b;
    }
};

}  // namespace

// The protection count starts at 100 and the first update leaves it odd.
TEST(CharaDraw, FirstFrameHidesTheSpriteSecondShowsIt)
{
    DrawRig rig;
    ASSERT_TRUE(rig.sheet);
    ASSERT_NE(rig.chara.image.surface, nullptr);
    rig.Steps(1);
    ASSERT_EQ(rig.chara.invincibleFlg, 99);
    ASSERT_EQ(rig.chara.y, -27);   // rows 0 to 4 of the sprite would be on screen
    rig.Draw();
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < kScreenWidth; x++) ASSERT_TRUE(rig.Black(x, y)) << x << "," << y;
    rig.Steps(1);
    rig.Draw();
    EXPECT_TRUE(rig.ShowsCell(kCharaColumn, 0, 0, 0));
    EXPECT_TRUE(rig.ShowsCell(kCharaColumn + 31, 12, 0, 0));
    EXPECT_TRUE(rig.Black(kCharaColumn + 32, 0));
    EXPECT_TRUE(rig.Black(kCharaColumn, 13));
}

// The afterimage shows while a jump or a dash runs and no respawn lockout does. Its copies are
// spread out here so each can be read on its own: copy i, the oldest first, at alpha
// 200 / (10 - i). The sprite itself is opaque, and the sheet is left at alpha 255.
TEST(CharaDraw, AfterimageAlphasOldestFirst)
{
    enum Doing { kStanding, kWalking, kJumping, kDashing, kRespawnArc };
    struct Case { const char* what; Doing doing; bool copies; };
    const Case cases[] = {
        {"standing", kStanding, false}, {"walking", kWalking, false},   {"jumping", kJumping, true},
        {"dashing", kDashing, true},    {"respawn arc", kRespawnArc, false},
    };
    const int alphas[kTrailLength] = {20, 22, 25, 28, 33, 40, 50, 66, 100, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRig rig;
        rig.Steps(120);   // down on the floor, protection over
        switch (c.doing) {
        case kStanding: break;
        case kWalking: rig.Steps(3, KEY_RIGHT); break;
        case kJumping: rig.Steps(5, KEY_UP); break;
        case kDashing:
            rig.Steps(1, KEY_RIGHT);
            rig.Steps(1);
            rig.Steps(1, KEY_RIGHT);
            break;
        case kRespawnArc:
            rig.chara.damageState = 2;
            rig.Steps(18);
            break;
        }
        ASSERT_EQ(rig.chara.invincibleFlg % 2 == 0 || rig.chara.dashDelay > 0, true) << "the sprite shows";
        for (int i = 0; i < kTrailLength; i++) {
            rig.chara.trail[i].x = 4 + 41 * i;
            rig.chara.trail[i].y = 212;
        }
        const int spriteY = rig.chara.y;
        ASSERT_LT(spriteY + 32, 212);
        rig.Draw();
        std::vector<int> reds;
        for (int i = 0; i < kTrailLength; i++) {
            const Rgb p = ReadRgb(rig.screen, 4 + 41 * i + 16, 228);
            reds.push_back(p.r);
            if (c.copies) {
                EXPECT_LE(std::abs(p.r - alphas[i]), 1) << "copy " << i << " red " << int(p.r);
            } else {
                EXPECT_EQ(p.r, 0) << "copy " << i;
            }
        }
        if (c.copies) {
            for (int i = 1; i < kTrailLength; i++) EXPECT_GT(reds[i], reds[i - 1]);
        }
        if (spriteY > -32) {
            EXPECT_TRUE(rig.ShowsCell(kCharaColumn + 30, spriteY + 31, rig.chara.animX, rig.chara.animY));
        }
        EXPECT_EQ(rig.chara.image.surface->format->alpha, 255);
        EXPECT_NE(rig.chara.image.surface->flags & SDL_SRCALPHA, 0u);
    }
}

// While a dash runs the sprite is drawn whatever the protection count.
TEST(CharaDraw, DashShowsTheSpriteOnOddProtection)
{
    DrawRig rig;
    rig.Steps(40);   // on the floor; protection 60
    rig.Steps(1, KEY_RIGHT);
    rig.Steps(1);
    rig.Steps(1, KEY_RIGHT);
    ASSERT_GT(rig.chara.dashDelay, 0);
    ASSERT_EQ(rig.chara.invincibleFlg % 2, 1);
    rig.Draw();
    // The afterimage copies all lie left of x + 27; past it only the sprite can be seen.
    EXPECT_TRUE(rig.ShowsCell(kCharaColumn + 30, rig.chara.y + 10, rig.chara.animX, rig.chara.animY));
    // Once the dash is over an odd count hides it again.
    rig.Steps(17);
    ASSERT_EQ(rig.chara.dashDelay, 0);
    if (rig.chara.invincibleFlg % 2 == 0) rig.Steps(1);
    ASSERT_EQ(rig.chara.invincibleFlg % 2, 1);
    rig.Draw();
    EXPECT_TRUE(rig.Black(kCharaColumn + 30, rig.chara.y + 10));
}

// A runner that falls out of the world, through a panel with a hole, never comes back into view:
// its position grows past what a drawing rectangle holds (about frame 1900 of a plain fall,
// sooner after a jump), and nothing of it, its afterimage or its beam may wrap into the window.
TEST(CharaDraw, RunnerBelowTheWindowNeverWrapsBackIntoIt)
{
    struct Case { const char* what; bool jumpFirst; };
    const Case cases[] = {{"plain fall", false}, {"jump, then fall", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRig rig;
        ASSERT_TRUE(WriteSolidBmp("Images/BEAM1.bmp", 96, 32, {40, 200, 250}));
        rig.chara.beam.image.LoadImage("./Images/BEAM1.bmp");
        if (c.jumpFirst) {
            rig.Steps(120);   // on the floor, protection over
            rig.Steps(5, KEY_UP);
            rig.Steps(1);
            ASSERT_NE(rig.chara.jumpState, 0);
        }
        SDL_FillRect(rig.map, nullptr, kEmptyPixel);   // the floor gives way
        int framesBelow = 0;
        for (int frame = 0; frame < 4000; frame++) {
            rig.Steps(1);
            rig.Draw();
            int top = rig.chara.y;
            for (const TrailRecord& t : rig.chara.trail) top = std::min(top, t.y);
            if (rig.chara.beam.active == 1) top = std::min(top, rig.chara.beam.y);
            if (top < kScreenHeight) continue;
            framesBelow++;
            const Uint32* pixels = static_cast<const Uint32*>(rig.screen->pixels);
            const Uint32* end = pixels + rig.screen->pitch / 4 * kScreenHeight;
            ASSERT_EQ(std::find_if(pixels, end, [](Uint32 p) { return p != 0; }), end)
                << "something drawn in frame " << frame << " with the runner at y " << rig.chara.y;
        }
        EXPECT_GT(framesBelow, 3000);
        EXPECT_GT(rig.chara.y, 1 << 16);   // far past where a 16-bit position wraps
    }
}
