// The composed map image holds exactly the colours of the panel bitmaps, whatever it held before:
// a panel drawn into it is copied, never blended. Noise panels scrolled across one another, through
// several reloads, put every kind of colour over every other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MapClass.h"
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
