// A hit is felt in the default game: the runner flashes, the picture shakes for less than a
// quarter second (not with shake = off), sparks fly. The effects only draw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HitFeel.h"
#include "TestSupport.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr Screen565()
{
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth, kRed565,
                                           kGreen565, kBlue565, 0),
                      SDL_FreeSurface);
}

Uint16 Pixel(SDL_Surface* s, int x, int y)
{
    return *reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2);
}

// Every pixel numbered by its place, so that a moved picture shows where each came from.
void Number(SDL_Surface* s)
{
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            *reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 2) =
                static_cast<Uint16>(1 + x + 421 * (y % 150));
}

std::vector<Uint8> Bytes(SDL_Surface* s)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    return std::vector<Uint8>(p, p + s->pitch * s->h);
}

// The runner standing, then hit in frame 3 (a life gone), as its update leaves it.
struct Hit {
    CChara chara;
    Hit()
    {
        chara.x = 110;
        chara.y = 150;
        chara.life = 3;
    }
    void Frame(HitFeel& feel, int frame)
    {
        if (frame == 3) chara.life = 2;
        feel.Notice(chara);
    }
};

}  // namespace

TEST(HitFeel, ShiftPictureMovesEveryPixelAndBlanksTheEdge)
{
    struct Case { int dx, dy; };
    const Case cases[] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, -3}, {-1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        SurfacePtr before = Screen565(), after = Screen565();
        Number(before.get());
        Number(after.get());
        ShiftPicture(after.get(), c.dx, c.dy);
        for (int y = 0; y < kScreenHeight; y++) {
            for (int x = 0; x < kScreenWidth; x++) {
                const int fx = x - c.dx, fy = y - c.dy;
                const bool inside = fx >= 0 && fx < kScreenWidth && fy >= 0 && fy < kScreenHeight;
                const Uint16 want = inside ? Pixel(before.get(), fx, fy) : 0;
                if (Pixel(after.get(), x, y) != want) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                    return;
                }
            }
        }
    }
}

// A life gone starts the shake: a few pixels at most, for at most a quarter second, then still.
// With shake off the offsets are never applied, while the flash and the sparks draw the same.
TEST(HitFeel, ShakeIsBriefAndShakeOffRemovesOnlyIt)
{
    HitFeel shaking, still;
    shaking.on = still.on = true;
    still.shake = false;
    Hit a, b;
    int shakenFrames = 0;
    int lastShaken = 0;
    for (int frame = 1; frame <= 60; frame++) {
        a.Frame(shaking, frame);
        b.Frame(still, frame);
        SurfacePtr one = Screen565(), two = Screen565();
        Number(one.get());
        Number(two.get());
        shaking.Draw(a.chara, one.get());
        still.Draw(b.chara, two.get());
        EXPECT_EQ(Bytes(one.get()), Bytes(two.get())) << "flash and sparks differ, frame " << frame;
        if (frame >= 3 && frame < 3 + kFlashFrames) {
            EXPECT_GT(shaking.sparks[0].life, 0);
        }
        still.Shake(two.get());
        EXPECT_EQ(Bytes(one.get()), Bytes(two.get())) << "shake off moved the picture, frame " << frame;
        EXPECT_LE(std::abs(shaking.shakeX), kShakePixels);
        EXPECT_LE(std::abs(shaking.shakeY), kShakePixels);
        if (shaking.shakeX != 0 || shaking.shakeY != 0) {
            shakenFrames++;
            lastShaken = frame;
            shaking.Shake(one.get());
            EXPECT_NE(Bytes(one.get()), Bytes(two.get())) << "frame " << frame;
        }
    }
    EXPECT_GE(shakenFrames, kShakeFrames / 2);
    EXPECT_GE(lastShaken, 4);
    EXPECT_LT(lastShaken - 3, 1000 / 4 / 16) << "the shake lasted more than a quarter second";
    EXPECT_LT(kShakeFrames * 16, 250);
}

// Without the comforts nothing is drawn or moved, hit or not.
TEST(HitFeel, OffDrawsNothing)
{
    HitFeel feel;
    Hit hit;
    for (int frame = 1; frame <= 10; frame++) {
        hit.Frame(feel, frame);
        SurfacePtr screen = Screen565(), plain = Screen565();
        Number(screen.get());
        Number(plain.get());
        feel.Draw(hit.chara, screen.get());
        feel.Shake(screen.get());
        EXPECT_EQ(Bytes(screen.get()), Bytes(plain.get())) << "frame " << frame;
    }
}

// The flash: the runner's pose drawn white where the sheet has pixels, on every other frame of
// the flash; black of the sheet is left out.
TEST(HitFeel, FlashDrawsThePoseWhite)
{
    SurfacePtr sheet(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 32, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0), SDL_FreeSurface);
    SDL_FillRect(sheet.get(), nullptr, 0);
    SDL_Rect body = {4, 4, 10, 20};   // the pose at (0, 0): a block, the rest black
    SDL_FillRect(sheet.get(), &body, SDL_MapRGB(sheet->format, 200, 40, 40));
    SDL_SetColorKey(sheet.get(), SDL_SRCCOLORKEY, 0);
    HitFeel feel;
    feel.on = true;
    feel.MakeFlash(sheet.get());
    ASSERT_NE(feel.flashSheet, nullptr);
    Hit hit;
    hit.chara.animX = 0;
    hit.chara.animY = 0;
    int flashed = 0;
    for (int frame = 1; frame <= 20; frame++) {
        hit.Frame(feel, frame);
        SurfacePtr screen = Screen565();
        SDL_FillRect(screen.get(), nullptr, 0);
        // Keep the sparks out of the way: only the flash is looked at.
        for (Spark& s : feel.sparks) s.life = 0;
        feel.Draw(hit.chara, screen.get());
        const bool white = Pixel(screen.get(), 110 + 8, 150 + 10) == 0xFFFF;
        if (white) {
            flashed++;
            EXPECT_EQ(Pixel(screen.get(), 110 + 20, 150 + 10), 0) << "black of the sheet was drawn";
        }
    }
    EXPECT_EQ(flashed, kFlashFrames / 2);
}
