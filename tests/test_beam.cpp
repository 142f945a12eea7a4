// The beam: its course once started, the layout of its pieces, where it ends, and the idle
// beam that nothing starts.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "BeamClass.h"
#include "TestSupport.h"

namespace {

constexpr int kBeamY = 4;
constexpr int kRow = kBeamY + 16;      // the row read back
constexpr int kWide = 1200;            // wider than the window, so positions past it can be seen
const Rgb kBackground{50, 50, 50};

// The sheet: left end red, body green with blue counting its column, right end blue. The left
// end has one black pixel, which is drawn: the sheet has no colour key.
Rgb SheetPixel(int x, int y)
{
    if (x < 32) return (x == 5 && y == 5) ? Rgb{0, 0, 0} : Rgb{200, 0, 0};
    if (x < 64) return Rgb{0, 200, static_cast<Uint8>(100 + x - 32)};
    return Rgb{0, 0, 200};
}

struct BeamRig {
    TempDir dir;
    bool sheet = std::filesystem::create_directories("Images") &&
                 WriteBmp24("Images/BEAM1.bmp", 96, 32, SheetPixel);
    BeamClass beam;
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kWide, 40, 32, 0xFF0000, 0xFF00, 0xFF, 0);

    BeamRig() { Clear(); }
    ~BeamRig() { SDL_FreeSurface(screen); }
    void Clear() { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, kBackground.r, kBackground.g, kBackground.b)); }
    // What a screen column shows on the read-back row: '.' background, 'L' left end, 'R' right
    // end, or the body column 0 to 31.
    std::string Piece(int x) const
    {
        const Rgb c = ReadRgb(screen, x, kRow);
        if (c.r == kBackground.r && c.g == kBackground.g && c.b == kBackground.b) return ".";
        if (c.r == 200) return "L";
        if (c.g == 200) return std::to_string(c.b - 100);
        if (c.b == 200) return "R";
        return "?";
    }
    // The leftmost column showing the left end; -1 when the beam was not drawn.
    int DrawnAt() const
    {
        for (int x = 0; x < kWide; x++)
            if (Piece(x) == "L") return x;
        return -1;
    }
    bool Untouched() const
    {
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < kWide; x++) {
                const Rgb c = ReadRgb(screen, x, y);
                if (c.r != kBackground.r || c.g != kBackground.g || c.b != kBackground.b) return false;
            }
        return true;
    }
};

// The pieces a beam at x with a body of length should show, column by column.
std::vector<std::string> Layout(int x, int length, int from, int to)
{
    std::vector<std::string> pieces;
    for (int sx = from; sx < to; sx++) {
        if (sx < x) pieces.push_back(".");
        else if (sx < x + 32) pieces.push_back("L");
        else if (sx < x + 32 + length) pieces.push_back(std::to_string((sx - x - 32) % 32));
        else if (sx < x + 64 + length) pieces.push_back("R");
        else pieces.push_back(".");
    }
    return pieces;
}

std::vector<std::string> Shown(const BeamRig& rig, int from, int to)
{
    std::vector<std::string> pieces;
    for (int sx = from; sx < to; sx++) pieces.push_back(rig.Piece(sx));
    return pieces;
}

}  // namespace

TEST(Beam, CourseFromTheCharacterColumn)
{
    BeamRig rig;
    ASSERT_TRUE(rig.sheet);
    rig.beam.CreateBeam(110, kBeamY);
    for (int call = 1; call <= 20; call++) {
        SCOPED_TRACE(call);
        rig.Clear();
        rig.beam.DrawBeam(rig.screen);
        if (call <= 16) {
            const int x = 110 + 20 * call, length = 20 + 5 * (call - 1);
            EXPECT_EQ(rig.DrawnAt(), x);
            EXPECT_EQ(Shown(rig, x - 3, x + length + 67), Layout(x, length, x - 3, x + length + 67));
        } else {
            EXPECT_TRUE(rig.Untouched());
        }
        EXPECT_EQ(rig.beam.active, call < 16 ? 1 : 0);
        EXPECT_EQ(rig.beam.firing, call < 18 ? 1 : 0);
    }
}

// Started far enough left to be released while still on screen: from then on it flies 40 a
// call, and the last time it is drawn is at 420.
TEST(Beam, ReleasedBeamFliesTwiceAsFast)
{
    BeamRig rig;
    rig.beam.CreateBeam(-300, kBeamY);
    rig.beam.DrawBeam(rig.screen);
    for (int call = 2; call < 15; call++) rig.beam.DrawBeam(rig.screen);
    std::vector<int> drawn;
    for (int call = 15; call <= 30; call++) {
        rig.Clear();
        rig.beam.DrawBeam(rig.screen);
        drawn.push_back(rig.DrawnAt());
        EXPECT_EQ(rig.beam.active, call < 27 ? 1 : 0) << call;
    }
    EXPECT_EQ(drawn, (std::vector<int>{0, 20, 40, 60, 100, 140, 180, 220, 260, 300, 340, 380, 420, -1, -1, -1}));
}

TEST(Beam, PieceLayoutByLength)
{
    const int lengths[] = {20, 33, 64, 95, 96};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        BeamRig rig;
        rig.beam.CreateBeam(0, kBeamY);
        rig.beam.length = length;
        rig.beam.DrawBeam(rig.screen);
        EXPECT_EQ(Shown(rig, 0, 200), Layout(20, length, 0, 200));
        const Rgb hole = ReadRgb(rig.screen, 20 + 5, kBeamY + 5);
        EXPECT_EQ(hole.r + hole.g + hole.b, 0) << "black in the sheet is drawn";
    }
}

TEST(Beam, EndsOnlyPastColumn420)
{
    struct Case { int start; int activeAfter; };
    const Case cases[] = {{399, 1}, {400, 1}, {401, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        BeamRig rig;
        rig.beam.CreateBeam(c.start, kBeamY);
        rig.beam.DrawBeam(rig.screen);
        EXPECT_EQ(rig.DrawnAt(), c.start + 20);
        EXPECT_EQ(rig.beam.active, c.activeAfter);
    }
}

TEST(Beam, NeverStartedDrawsNothingAndNeverFires)
{
    BeamRig rig;
    for (int call = 0; call < 5000; call++) {
        rig.beam.DrawBeam(rig.screen);
        ASSERT_EQ(rig.beam.firing, 0) << call;
        ASSERT_EQ(rig.beam.active, 0) << call;
    }
    EXPECT_TRUE(rig.Untouched());
}

// An idle beam past its release drifts right by 20 a call for as long as the program runs.
// Placed where hundreds of millions of calls would have taken it, it must neither wrap round
// nor show up.
TEST(Beam, IdleDriftNeverOverflows)
{
    const int starts[] = {20 * 50000000, (1 << 30) - 100, INT_MAX - 30, INT_MAX};
    for (int start : starts) {
        SCOPED_TRACE(start);
        BeamRig rig;
        rig.beam.length = 105;
        rig.beam.x = start;
        int last = start;
        for (int call = 0; call < 100000; call++) {
            rig.beam.DrawBeam(rig.screen);
            ASSERT_GE(rig.beam.x, last) << call;
            last = rig.beam.x;
        }
        EXPECT_EQ(rig.beam.active, 0);
        EXPECT_EQ(rig.beam.firing, 0);
        EXPECT_TRUE(rig.Untouched());
    }
}
