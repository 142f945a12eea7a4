// The composed map image holds exactly the colours of the panel bitmaps, whatever it held before:
// a panel drawn into it is copied, never blended. Noise panels scrolled across one another, through
// several reloads, put every kind of colour over every other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MapClass.h"
#include "Simd.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {
constexpr int kW = 420;
constexpr int kH = 250;
constexpr int kPanels = 3;

// A pseudo-random colour per pixel and panel, black now and then.
Rgb Noise(int panel, int x, int y)
{
    Uint32 v = Uint32(x) * 73856093u ^ Uint32(y) * 19349663u ^ Uint32(panel + 1) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    if (v % 17 == 0) return {0, 0, 0};
    return {Uint8(v), Uint8(v >> 8), Uint8(v >> 16)};
}
}

TEST(ComposeExact, ScrolledPanelsAreCopiedNotBlended)
{
    TempDir dir;
    std::string list;
    for (int p = 0; p < kPanels; p++) {
        const std::string name = "n" + std::to_string(p) + ".bmp";
        WriteBmp24(name, kW, kH, [p](int x, int y) { return Noise(p, x, y); });
        list += name + " ";
    }
    dir.WriteText("map.ini", list + "EOF");
    MapClass map;

    // Which bitmap a panel slot holds, told by its first pixels.
    auto source = [&](SDL_Surface* panel) {
        for (int p = 0; p < kPanels; p++) {
            bool same = true;
            for (int x = 0; x < 8 && same; x++) {
                const Rgb a = ReadRgb(panel, x, 0), b = Noise(p, x, 0);
                same = a.r == b.r && a.g == b.g && a.b == b.b;
            }
            if (same) return p;
        }
        return -1;
    };

    // What every column should hold: the top panel covering it, or what it held before.
    std::vector<int> shownPanel(kW, -1), shownOffset(kW, 0);
    int score = 0;
    int reloads = 0;
    for (int frame = 0; frame < 500; frame++) {
        const int before0 = map.panelX[0], before1 = map.panelX[1];
        map.UpdateMap(score);
        if (map.panelX[0] > before0 || map.panelX[1] > before1) reloads++;
        for (int k = 0; k < kPanelCount; k++) {
            ASSERT_NE(map.panel[k], nullptr);
            const int p = source(map.panel[k]);
            ASSERT_GE(p, 0);
            for (int x = std::max(0, map.panelX[k]); x < std::min(kW, map.panelX[k] + kW); x++) {
                shownPanel[x] = p;
                shownOffset[x] = x - map.panelX[k];
            }
        }
        SDL_Surface* image = map.MapImage();
        for (int x = 0; x < kW; x++) {
            if (shownPanel[x] < 0) continue;
            for (int y = 0; y < kH; y++)
                ASSERT_EQ(getpixel(image, x, y), MapPixel(Noise(shownPanel[x], shownOffset[x], y)))
                    << "frame " << frame << " at " << x << "," << y;
        }
        score += 1 + frame % 7;
    }
    EXPECT_GE(reloads, 3);
}

namespace {
// Each SIMD level this processor has, the scalar loop first; the test forces each in turn.
std::vector<SimdLevel> Levels()
{
    std::vector<SimdLevel> levels;
    for (SimdLevel l : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2})
        if (l <= CpuSimdLevel()) levels.push_back(l);
    return levels;
}

Uint16* Row16(SDL_Surface* s, int y) { return reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }

// Draws the image onto a copy of the screen with the game's DrawMap at every SIMD level and with
// SDL's own blit, and compares them byte for byte.
void ExpectSameAsSdl(MapClass& map, SDL_Surface* screen)
{
    SDL_Surface* image = map.MapImage();
    SDL_Surface* sdl = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    SDL_SetClipRect(sdl, &screen->clip_rect);
    SDL_UpperBlit(image, nullptr, sdl, nullptr);
    for (SimdLevel level : Levels()) {
        SCOPED_TRACE(SimdLevelName(level));
        ForceSimdLevel(level);
        SDL_Surface* mine = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
        SDL_SetClipRect(mine, &screen->clip_rect);
        map.DrawMap(mine);
        for (int y = 0; y < image->h; y++)
            ASSERT_EQ(std::memcmp(Row16(mine, y), Row16(sdl, y), size_t(image->w) * 2), 0) << "row " << y;
        SDL_FreeSurface(mine);
    }
    ForceSimdLevel(CpuSimdLevel());
    SDL_FreeSurface(sdl);
}
}

// Drawn onto a 16-bit screen, the composed image gives exactly what this SDL's own blit of it
// gives, at every SIMD level: over every kind of screen pixel, for both 16-bit layouts, with clear
// pixels that let the screen show through, where the screen is clipped, and where a pixel is half
// transparent (the first such row and all below go through SDL's blit). Classic SDL 1.2 rounds an
// opaque channel up where the screen is brighter; sdl12-compat copies it: the game learns which.
TEST(ComposeExact, DrawnScreenMatchesSdlBlit)
{
    TempDir dir;   // no map list: the image is filled here
    MapClass map;
    SDL_Surface* image = map.MapImage();
    std::srand(7);
    auto random32 = [] { return (Uint32(std::rand()) << 16) ^ Uint32(std::rand()); };
    struct Case {
        const char* name;
        Uint32 r, g, b;
        bool clipped;
        int halfAlphaRow;   // a half-transparent pixel in this row; -1 none
    };
    const Case cases[] = {
        {"5-6-5", 0xF800, 0x07E0, 0x001F, false, -1},
        {"5-5-5", 0x7C00, 0x03E0, 0x001F, false, -1},
        {"5-6-5 clipped", 0xF800, 0x07E0, 0x001F, true, -1},
        {"5-6-5 half alpha in the first row", 0xF800, 0x07E0, 0x001F, false, 0},
        {"5-6-5 half alpha in row 137", 0xF800, 0x07E0, 0x001F, false, 137},
        {"5-6-5 half alpha in the last row", 0xF800, 0x07E0, 0x001F, false, kH - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 3; round++) {
            for (int y = 0; y < kH; y++)
                for (int x = 0; x < kW; x++) {
                    Uint32* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch) + x;
                    const Uint32 v = random32();
                    *p = (v & 0xFFFFFF00u) | (v % 9 == 0 ? 0x00 : 0xFF);
                }
            if (c.halfAlphaRow >= 0)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + c.halfAlphaRow * image->pitch)[kW - 1 - round] = 0x80402080u;
            SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kW, kH, 16, c.r, c.g, c.b, 0);
            for (int y = 0; y < kH; y++)
                for (int x = 0; x < kW; x++) Row16(screen, y)[x] = static_cast<Uint16>(random32());
            if (c.clipped) {
                SDL_Rect clip = {5, 7, 300, 200};
                SDL_SetClipRect(screen, &clip);
            }
            ExpectSameAsSdl(map, screen);
            SDL_FreeSurface(screen);
        }
    }
}

// Every colour of the shipped terrain, opaque, over every one of the 65,536 screen values.
TEST(ComposeExact, ShippedTerrainOverEveryScreenValue)
{
    std::vector<Uint32> colours;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FARRUN_DATA_DIR) + "/Maps")) {
        if (entry.path().extension() != ".bmp") continue;
        SDL_Surface* panel = SDL_LoadBMP(entry.path().c_str());
        if (panel == nullptr) continue;
        for (int y = 0; y < panel->h; y++)
            for (int x = 0; x < panel->w; x++) {
                const Rgb c = ReadRgb(panel, x, y);
                if (c.r == 0 && c.g == 0 && c.b == 0) continue;   // empty terrain
                colours.push_back(MapPixel(c));
            }
        SDL_FreeSurface(panel);
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    ASSERT_FALSE(colours.empty()) << "no terrain in " << FARRUN_DATA_DIR;

    TempDir dir;
    MapClass map;
    SDL_Surface* image = map.MapImage();
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kW, kH, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) Row16(screen, y)[x] = static_cast<Uint16>(y * kW + x);   // every value, and more
    for (Uint32 colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        SDL_FillRect(image, nullptr, colour);
        ExpectSameAsSdl(map, screen);
        if (testing::Test::HasFatalFailure()) break;
    }
    SDL_FreeSurface(screen);
    RecordProperty("colours", int(colours.size()));
}
