// The sky behind the terrain: drawn under the terrain's empty pixels, scrolled at a fraction of
// the terrain's speed and wrapped; invisible to the probes; without its file the draw is the same.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Backdrop.h"
#include "MapClass.h"
#include "Simd.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {

constexpr const char* kSkyFile = "./Images/Sky.bmp";
const std::string kNoSky = "Not Found ./Images/Sky.bmp\n";

// A colour of its own for nearly every sky pixel, so a wrong column or row shows.
Rgb SkyAt(int x, int y) { return {Uint8(x * 5 + y), Uint8(x * 3 ^ y * 7), Uint8(255 - x)}; }

// Terrain with black gaps between solid blocks of bright and dark colours (the dark ones lie
// under a brighter sky, where classic SDL's blend rounds up).
Rgb TerrainAt(int panel, int x, int y)
{
    if ((x / 7 + y / 5 + panel) % 3 == 0) return {0, 0, 0};
    return (x / 7) % 2 == 0 ? Rgb{Uint8(200 + panel), 180, 40} : Rgb{3, Uint8(5 + panel), 7};
}

void WriteTerrain(const TempDir& dir)
{
    for (int p = 0; p < 2; p++)
        WriteBmp24(dir.Path() + "/t" + std::to_string(p) + ".bmp", kScreenWidth, kScreenHeight,
                   [p](int x, int y) { return TerrainAt(p, x, y); });
    dir.WriteText("map.ini", "t0.bmp t1.bmp EOF");
}

SDL_Surface* MakeScreen()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(s, nullptr, 0x1234);
    return s;
}

Uint16 Pixel16(SDL_Surface* s, int x, int y) { return reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x]; }

std::vector<Uint8> Bytes(SDL_Surface* s)
{
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    return std::vector<Uint8>(p, p + s->pitch * s->h);
}

const SimdLevel kLevels[] = {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2};

}

// Every pixel of the frame at scores across the wrap, at every vector level, for a sky as wide
// as the screen and for a small one repeated: an empty terrain pixel shows the sky's pixel at the
// scrolled place, a solid one is exactly what SDL's own blit draws over that sky; the composed
// image the probes read is not touched.
TEST(Backdrop, SkyShowsThroughEmptyTerrainScrolledAndWrapped)
{
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{kScreenWidth, kScreenHeight}, Size{100, 60}}) {
        SCOPED_TRACE(testing::Message() << "sky " << size.w << "x" << size.h);
        TempDir dir;
        WriteTerrain(dir);
        dir.MakeDir("Images");
        ASSERT_TRUE(WriteBmp24(kSkyFile, size.w, size.h, SkyAt));
        MapClass map;
        Backdrop sky(kSkyFile);
        ASSERT_TRUE(sky.Loaded());
        const int wrap = size.w * kBackdropSlowdown;
        for (const int score : {0, 3, 4, 37, wrap - 4, wrap - 1, wrap, wrap + 9, 5 * wrap + 321}) {
            SCOPED_TRACE(testing::Message() << "score " << score);
            map.UpdateMap(score);
            const std::vector<Uint8> composed = Bytes(map.MapImage());
            const int offset = (score / kBackdropSlowdown) % size.w;
            ASSERT_EQ(sky.OffsetFor(score), offset);
            for (const SimdLevel level : kLevels) {
                ForceSimdLevel(level);
                SDL_Surface* screen = MakeScreen();
                map.DrawMap(screen, &sky);
                // What SDL draws over the sky alone.
                SDL_Surface* reference = MakeScreen();
                ASSERT_TRUE(sky.Draw(reference, kScreenWidth, kScreenHeight, score));
                SDL_Surface* blended = MakeScreen();
                std::memcpy(blended->pixels, reference->pixels, size_t(reference->pitch) * reference->h);
                SDL_UpperBlit(map.MapImage(), nullptr, blended, nullptr);
                int wrong = 0;
                for (int y = 0; y < kScreenHeight; y++)
                    for (int x = 0; x < kScreenWidth; x++) {
                        const Rgb c = SkyAt((x + offset) % size.w, y % size.h);
                        const Uint16 skyPixel = static_cast<Uint16>(SDL_MapRGB(screen->format, c.r, c.g, c.b));
                        EXPECT_EQ(Pixel16(reference, x, y), skyPixel);
                        const bool empty = getpixel(map.MapImage(), x, y) == kEmptyPixel;
                        const Uint16 expected = empty ? skyPixel : Pixel16(blended, x, y);
                        if (Pixel16(screen, x, y) != expected && wrong++ < 3)
                            ADD_FAILURE() << SimdLevelName(level) << " at " << x << "," << y << ": " << std::hex
                                          << Pixel16(screen, x, y) << " not " << expected;
                    }
                EXPECT_EQ(wrong, 0) << SimdLevelName(level);
                EXPECT_TRUE(Bytes(map.MapImage()) == composed) << "the sky reached the composed image";
                SDL_FreeSurface(screen);
                SDL_FreeSurface(reference);
                SDL_FreeSurface(blended);
            }
            ForceSimdLevel(CpuSimdLevel());
        }
    }
}

// Without its file, or with a broken one, the game says so and draws the terrain exactly as it
// does with no sky at all, black empty places and all, on the same screen underneath.
TEST(Backdrop, MissingOrBrokenSkyDrawsAsWithout)
{
    TempDir dir;
    WriteTerrain(dir);
    dir.MakeDir("Images");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"garbage", [&] { dir.WriteText("Images/Sky.bmp", std::string(3000, 'x')); }},
        {"cut short", [] {
             std::vector<Uint8> bytes = BmpBytes(kScreenWidth, kScreenHeight, 24, SkyAt);
             bytes.resize(bytes.size() / 2);
             WriteBytes(kSkyFile, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        MapClass map;
        Backdrop* sky = nullptr;
        const std::string out = CaptureStdout([&] { sky = new Backdrop(kSkyFile); });
        EXPECT_EQ(out, kNoSky);
        EXPECT_FALSE(sky->Loaded());
        for (const int score : {0, 50, 431}) {
            map.UpdateMap(score);
            SDL_Surface* with = MakeScreen();
            SDL_Surface* without = MakeScreen();
            EXPECT_FALSE(sky->Draw(with, kScreenWidth, kScreenHeight, score));
            map.DrawMap(with, sky);
            map.DrawMap(without);
            EXPECT_TRUE(Bytes(with) == Bytes(without)) << "score " << score;
            int emptyX = 0;
            while (emptyX < kScreenWidth && getpixel(map.MapImage(), emptyX, 0) != kEmptyPixel) emptyX++;
            ASSERT_LT(emptyX, kScreenWidth);
            EXPECT_EQ(Pixel16(with, emptyX, 0), 0) << "an empty place is not black";
            SDL_FreeSurface(with);
            SDL_FreeSurface(without);
        }
        delete sky;
    }
}
