// The built pictures and terrain: sizes and cell layouts the game relies on, the rules that
// keep the terrain playable, and an art build that gives the same bytes every time.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

#ifndef FARRUN_MAKEART
#error "FARRUN_MAKEART must name the art build tool (tests/artwork.cmake sets it)"
#endif

namespace {

namespace fs = std::filesystem;

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

constexpr int kPanelW = 420;
constexpr int kPanelH = 250;
constexpr int kCell = 32;           // character, beam and shot cells
constexpr int kBodyWidth = 27;      // the character's collision width, from the cell's left edge
constexpr int kShotHitRows = 20;    // shots hit with the top 20 rows of their cell
constexpr int kGlyph = 8;           // status line cells
constexpr int kDigitW = 21;         // result screen digits
constexpr int kMinPanels = 28;     // a whole stage at full pace never shows one twice
constexpr size_t kMapTokenMax = 29;

Surface Load(const std::string& name)
{
    const std::string path = std::string(FARRUN_DATA_DIR) + "/" + name;
    return Surface(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
}

bool IsBlack(Rgb c) { return c == kBlack; }

// Pixels of a rectangle, row by row.
std::vector<Rgb> Pixels(SDL_Surface* s, int x, int y, int w, int h)
{
    std::vector<Rgb> out;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) out.push_back(ReadRgb(s, i, j));
    return out;
}

bool AnyNonBlack(SDL_Surface* s, int x, int y, int w, int h)
{
    for (Rgb c : Pixels(s, x, y, w, h))
        if (!IsBlack(c)) return true;
    return false;
}

// More than one colour: something is drawn on the cell's background.
bool HasInk(SDL_Surface* s, int x, int y, int w, int h)
{
    std::vector<Rgb> px = Pixels(s, x, y, w, h);
    for (Rgb c : px)
        if (c != px[0]) return true;
    return false;
}

bool SamePixels(const std::vector<Rgb>& a, const std::vector<Rgb>& b)
{
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) return false;
    return true;
}

// The panel names of the built map list, up to "EOF".
std::vector<std::string> MapList()
{
    std::ifstream in(std::string(FARRUN_DATA_DIR) + "/map.ini");
    std::vector<std::string> names;
    std::string token;
    while (in >> token && token != "EOF") names.push_back(token);
    return names;
}

bool Solid(SDL_Surface* panel, int x, int y) { return !IsBlack(ReadRgb(panel, x, y)); }

// The top row of the unbroken ground that a column stands on, counted up from the bottom row.
int FloorTop(SDL_Surface* panel, int x)
{
    int y = kPanelH;
    while (y > 0 && Solid(panel, x, y - 1)) y--;
    return y;
}

// The tops of a column's solid layers, from the top down.
std::vector<int> LayerTops(SDL_Surface* panel, int x)
{
    std::vector<int> tops;
    for (int y = 0; y < panel->h; y++)
        if (Solid(panel, x, y) && (y == 0 || !Solid(panel, x, y - 1))) tops.push_back(y);
    return tops;
}

// How often the solid outline changes from one column to the next: a layer more or less, or a
// layer's top moving by kOutlineStep or more.
constexpr int kOutlineStep = 8;
int OutlineChanges(SDL_Surface* panel)
{
    int changes = 0;
    std::vector<int> before = LayerTops(panel, 0);
    for (int x = 1; x < panel->w; x++) {
        const std::vector<int> now = LayerTops(panel, x);
        bool changed = now.size() != before.size();
        for (size_t i = 0; !changed && i < now.size(); i++) changed = std::abs(now[i] - before[i]) >= kOutlineStep;
        if (changed) changes++;
        before = now;
    }
    return changes;
}

// The rises a runner walking right meets that are too low to read as walls: from every surface
// it could stand on, a solid pixel in the next column less than kMinRise above that surface
// must belong to a wall whose top is at least kMinRise above it. Each is "x rise".
constexpr int kMinRise = 16;
std::vector<std::string> LowRises(SDL_Surface* panel)
{
    std::vector<std::string> found;
    for (int x = 0; x + 1 < panel->w; x++) {
        for (int t = 1; t < panel->h; t++) {
            if (!Solid(panel, x, t) || Solid(panel, x, t - 1)) continue;   // t: a surface to stand on
            for (int r = t - 1; r > t - kMinRise && r >= 0; r--) {
                if (!Solid(panel, x + 1, r)) continue;
                int top = r;
                while (top > 0 && Solid(panel, x + 1, top - 1)) top--;
                if (t - top < kMinRise) found.push_back(std::to_string(x) + " " + std::to_string(t - top));
                break;   // the nearest solid run decides: a taller one above is out of reach of this step
            }
        }
    }
    return found;
}

std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the art build into a fresh directory and returns it.
fs::path BuildArt(const TempDir& dir, const std::string& name)
{
    const fs::path out = fs::path(dir.Path()) / name;
    const std::string command = std::string("'") + FARRUN_MAKEART + "' '" + FARRUN_SOURCE_DIR + "/assets' '" +
                                out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

TEST(Artwork, EveryPictureLoadsAtItsSize)
{
    struct Case {
        const char* file;
        int w, h;
        bool atLeast;  // the game reads only part of the picture: larger is allowed
    };
    const Case cases[] = {
        {"Images/StartImage.bmp", 420, 250, false}, {"Images/End.bmp", 420, 250, false},
        {"Images/Sky.bmp", 420, 250, false},
        {"Images/RAZAVID.bmp", 17 * kCell, 8 * kCell, true}, {"Images/BEAM1.bmp", 3 * kCell, kCell, true},
        {"Images/Beam.bmp", kCell, kCell, true},     {"Images/font.bmp", 16 * kGlyph, 4 * kGlyph, true},
        {"Images/num.bmp", 335, 32, true},           {"p.bmp", 32, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Surface s = Load(c.file);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        if (c.atLeast) {
            EXPECT_GE(s->w, c.w);
            EXPECT_GE(s->h, c.h);
        } else {
            EXPECT_EQ(s->w, c.w);
            EXPECT_EQ(s->h, c.h);
        }
    }
}

// Every pose the game shows: (column, row) on the runner's sheet.
struct RunnerPose {
    int col, row;
    bool onGround;     // shown while standing: the feet must reach the bottom row
    bool scarfBehind;  // running and jumping: the scarf reaches the cell's left side
    bool inTrail;      // recorded into the afterimage (every pose but the knock-out)
};
const RunnerPose kRunnerPoses[] = {
    {0, 0, true, true, true},    {1, 0, true, true, true},    {2, 0, true, true, true},      // running
    {3, 0, true, true, true},    {4, 0, true, true, true},
    {13, 0, true, true, true},   {14, 0, false, true, true},  {15, 0, false, true, true},    // jumping
    {16, 0, false, true, true},
    {9, 1, false, false, false}, {10, 1, false, false, false}, {11, 1, false, false, false}, // knocked out
    {12, 1, false, false, false},
    {6, 7, true, false, true},   {7, 7, true, false, true},   {8, 7, true, false, true},     // dashing
    {9, 7, true, false, true},   {10, 7, true, false, true},
};

std::string PoseName(const RunnerPose& p) { return "cell " + std::to_string(p.col) + "," + std::to_string(p.row); }

TEST(Artwork, RunnerPosesStandOnTheCell)
{
    Surface sheet = Load("Images/RAZAVID.bmp");
    ASSERT_NE(sheet, nullptr);
    constexpr int kEdge = 2;   // "reaches the side": drawn within this many columns of it
    for (const RunnerPose& p : kRunnerPoses) {
        SCOPED_TRACE(PoseName(p));
        const int x = p.col * kCell, y = p.row * kCell;
        EXPECT_TRUE(AnyNonBlack(sheet.get(), x, y, kCell, kCell)) << "the pose is not drawn";
        if (p.scarfBehind) {
            EXPECT_TRUE(AnyNonBlack(sheet.get(), x, y, kEdge, kCell)) << "the pose leaves the cell's left side empty";
        }
        // Black is the transparent colour: the cell's corners show what lies behind.
        EXPECT_TRUE(IsBlack(ReadRgb(sheet.get(), x + kCell - 1, y)));
        if (p.onGround) {
            EXPECT_TRUE(AnyNonBlack(sheet.get(), x, y + kCell - 1, kBodyWidth, 1)) << "the feet float above the ground";
        }
    }
}

// The runner stops with the front probe's column, the cell's column kBodyWidth, on a wall's
// face, and every pose can be shown there: running or landing at a wall, rising or falling
// pressed against one, knocked out or dashing into one. A pixel from that column on would be
// drawn over the wall or crate.
TEST(Artwork, RunnerPosesKeepOffTheWallFace)
{
    Surface sheet = Load("Images/RAZAVID.bmp");
    ASSERT_NE(sheet, nullptr);
    for (const RunnerPose& p : kRunnerPoses) {
        SCOPED_TRACE(PoseName(p));
        EXPECT_FALSE(AnyNonBlack(sheet.get(), p.col * kCell + kBodyWidth, p.row * kCell, kCell - kBodyWidth, kCell))
            << "the pose reaches past the body's width, over the face of a wall it stands at";
    }
}

// The afterimage: the pose's faded copies, oldest first, each drawn over the ones before at
// alpha 200 / (10 - i), under the opaque sprite. Simulated here over the sky's mean colour in
// the band the runner crosses, at a dash's pace (5 px apart) and a jump's (3 across, 4 up),
// it must lift the sky into the runner's shape: most of the trail's pixels come out visibly
// lighter than the sky. Near-black outlines and dark browns fail this: each copy's dark pixels
// cut stripes through the copy before it, and the trail reads as a muddy smear.
double Luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

double LiftedShare(SDL_Surface* sheet, const RunnerPose& p, const double sky[3], int stepX, int stepY, double lift)
{
    constexpr int kCopies = 9;   // trail[0..8]; trail[9] lies under the sprite with it
    constexpr int kTrailAlphaSum = 200;
    const int w = kCell + kCopies * stepX + stepX, h = kCell + kCopies * stepY + stepY;
    std::vector<double> buf(static_cast<size_t>(w) * h * 3);
    std::vector<bool> copy(static_cast<size_t>(w) * h, false), sprite(copy);
    for (size_t i = 0; i < buf.size(); i++) buf[i] = sky[i % 3];
    // Copy i at (i * stepX, (kCopies + 1 - i) * stepY): each newer one ahead and higher.
    for (int i = 0; i <= kCopies + 1; i++) {
        const int ox = i * stepX, oy = (kCopies + 1 - i) * stepY;
        const double a = i > kCopies ? 1.0 : (kTrailAlphaSum / (kCopies + 1 - i)) / 255.0;
        for (int r = 0; r < kCell; r++)
            for (int c = 0; c < kCell; c++) {
                const Rgb px = ReadRgb(sheet, p.col * kCell + c, p.row * kCell + r);
                if (IsBlack(px)) continue;
                const size_t at = static_cast<size_t>(oy + r) * w + ox + c;
                if (i > kCopies) {   // the sprite: its own pixels are no part of the trail
                    sprite[at] = true;
                    continue;
                }
                const double src[3] = {double(px.r), double(px.g), double(px.b)};
                for (int k = 0; k < 3; k++) buf[at * 3 + k] += a * (src[k] - buf[at * 3 + k]);
                copy[at] = true;
            }
    }
    const double skyLuma = Luma(sky[0], sky[1], sky[2]);
    int seen = 0, lifted = 0;
    for (size_t at = 0; at < copy.size(); at++) {
        if (!copy[at] || sprite[at]) continue;
        seen++;
        if (Luma(buf[at * 3], buf[at * 3 + 1], buf[at * 3 + 2]) - skyLuma >= lift) lifted++;
    }
    return seen == 0 ? 0.0 : double(lifted) / seen;
}

TEST(Artwork, AfterimageLiftsTheNightSky)
{
    Surface sheet = Load("Images/RAZAVID.bmp");
    Surface sky = Load("Images/Sky.bmp");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sky, nullptr);
    // The band of the sky the runner runs and jumps in.
    constexpr int kBandTop = 64, kBandBottom = 192;
    double mean[3] = {0, 0, 0};
    const std::vector<Rgb> band = Pixels(sky.get(), 0, kBandTop, sky->w, kBandBottom - kBandTop);
    for (Rgb c : band) {
        mean[0] += c.r;
        mean[1] += c.g;
        mean[2] += c.b;
    }
    for (double& m : mean) m /= static_cast<double>(band.size());
    // Two steps of the 5-6-5 frame's green: a smaller lift is lost when the blend is stored.
    constexpr double kVisibleLift = 8.0;
    // Measured per pose and pace: the sheet with a near-black outline lifted 64 to 79 %, this one
    // 87 to 94 %.
    constexpr double kMinLifted = 0.85;
    struct Pace {
        const char* name;
        int stepX, stepY;
    };
    const Pace paces[] = {{"dash", 5, 0}, {"jump", 3, 4}};
    for (const RunnerPose& p : kRunnerPoses) {
        if (!p.inTrail) continue;
        for (const Pace& pace : paces) {
            SCOPED_TRACE(PoseName(p) + ", " + pace.name);
            EXPECT_GE(LiftedShare(sheet.get(), p, mean, pace.stepX, pace.stepY, kVisibleLift), kMinLifted)
                << "the faded copies leave too much of the trail at the sky's darkness or below";
        }
    }
}

TEST(Artwork, ShotKeepsToItsHitBox)
{
    Surface shot = Load("Images/Beam.bmp");
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(AnyNonBlack(shot.get(), 0, 0, kCell, kShotHitRows));
    EXPECT_FALSE(AnyNonBlack(shot.get(), 0, kShotHitRows, kCell, kCell - kShotHitRows))
        << "rows below the hit box would show a shot that cannot hit";
    EXPECT_TRUE(IsBlack(ReadRgb(shot.get(), 0, 0))) << "the shot's background must be transparent black";
}

TEST(Artwork, BeamHasThreePieces)
{
    Surface beam = Load("Images/BEAM1.bmp");
    ASSERT_NE(beam, nullptr);
    for (int piece = 0; piece < 3; piece++) {
        SCOPED_TRACE(piece);
        EXPECT_TRUE(AnyNonBlack(beam.get(), piece * kCell, 0, kCell, kCell));
    }
}

TEST(Artwork, StatusGlyphsAreDrawnAndDistinct)
{
    Surface font = Load("Images/font.bmp");
    ASSERT_NE(font, nullptr);
    std::string shown = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    shown += ' ';  // the space's cell is the life marker
    std::vector<std::vector<Rgb>> cells;
    for (char c : shown) {
        SCOPED_TRACE(std::string("character '") + c + "'");
        const int x = (c - 32) % 16 * kGlyph, y = (c - 32) / 16 * kGlyph;
        ASSERT_TRUE(HasInk(font.get(), x, y, kGlyph, kGlyph)) << "blank cell";
        std::vector<Rgb> cell = Pixels(font.get(), x, y, kGlyph, kGlyph);
        for (const auto& earlier : cells) EXPECT_FALSE(SamePixels(cell, earlier)) << "looks like another glyph";
        cells.push_back(cell);
    }
}

TEST(Artwork, ScoreDigitsAreDistinctAndApart)
{
    Surface num = Load("Images/num.bmp");
    ASSERT_NE(num, nullptr);
    std::vector<std::vector<Rgb>> digits;
    for (int d = 0; d < 10; d++) {
        SCOPED_TRACE(d);
        const int x = d * kDigitW;
        EXPECT_TRUE(AnyNonBlack(num.get(), x, 0, kDigitW, 32));
        // A clear column at each side keeps six digits in a row from running together.
        EXPECT_FALSE(AnyNonBlack(num.get(), x, 0, 1, 32));
        EXPECT_FALSE(AnyNonBlack(num.get(), x + kDigitW - 1, 0, 1, 32));
        std::vector<Rgb> cell = Pixels(num.get(), x, 0, kDigitW, 32);
        for (const auto& earlier : digits) EXPECT_FALSE(SamePixels(cell, earlier));
        digits.push_back(cell);
    }
    EXPECT_TRUE(AnyNonBlack(num.get(), 215, 0, 120, 32)) << "the label is missing";
}

TEST(Artwork, ResultLeavesRoomForTheScore)
{
    Surface end = Load("Images/End.bmp");
    ASSERT_NE(end, nullptr);
    // The label (x 60, 120 wide) and six digits (x 190 to 315), 32 rows from row 101: the
    // picture must be plain there, or the score would be drawn over clutter.
    const std::vector<Rgb> plate = Pixels(end.get(), 60, 101, 316 - 60, 32);
    for (Rgb c : plate) ASSERT_EQ(c, plate[0]);
}

// The sky is drawn wrapped: its last column meets its first on screen, so the two edge columns
// must match, and it must have no black, which would read as a hole in the night.
TEST(Artwork, SkyWrapsWithoutASeamAndHasNoBlack)
{
    Surface sky = Load("Images/Sky.bmp");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(SamePixels(Pixels(sky.get(), 0, 0, 1, sky->h), Pixels(sky.get(), sky->w - 1, 0, 1, sky->h)));
    for (Rgb c : Pixels(sky.get(), 0, 0, sky->w, sky->h)) ASSERT_FALSE(IsBlack(c));
}

TEST(DefaultTerrain, ListNamesEnoughDistinctPanels)
{
    const std::vector<std::string> names = MapList();
    ASSERT_GE(names.size(), static_cast<size_t>(kMinPanels));
    std::vector<std::vector<Rgb>> seen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_LE(name.size(), kMapTokenMax);
        Surface panel = Load(name);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->w, kPanelW);
        ASSERT_EQ(panel->h, kPanelH);
        std::vector<Rgb> px = Pixels(panel.get(), 0, 0, kPanelW, kPanelH);
        for (const auto& earlier : seen) EXPECT_FALSE(SamePixels(px, earlier)) << "the same panel twice";
        seen.push_back(px);
    }
}

TEST(DefaultTerrain, PanelsJoinAtOneFloorHeightAndNeverOpenAPit)
{
    const std::vector<std::string> names = MapList();
    ASSERT_FALSE(names.empty());
    Surface first = Load(names[0]);
    ASSERT_NE(first, nullptr);
    const int floor = FloorTop(first.get(), 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Surface panel = Load(name);
        ASSERT_NE(panel, nullptr);
        // The list is a ring and any panel may follow any other: all edges meet at one height.
        EXPECT_EQ(FloorTop(panel.get(), 0), floor) << "left edge";
        EXPECT_EQ(FloorTop(panel.get(), kPanelW - 1), floor) << "right edge";
        // A runner who drops below the window never comes back: every column keeps ground.
        for (int x = 0; x < kPanelW; x++) ASSERT_TRUE(Solid(panel.get(), x, kPanelH - 1)) << "pit at x " << x;
    }
}

// The stage is more than blocks on one floor: the ground itself rises and falls, to at least
// kMinFloorHeights heights held over a few tiles, and the outline changes often.
TEST(DefaultTerrain, GroundRisesAndFallsAndTheOutlineChangesOften)
{
    constexpr int kMinFloorHeights = 4;
    constexpr int kFloorStretch = 30;          // a floor is ground level over at least three tiles
    constexpr double kMinMeanChanges = 10.0;   // outline changes per panel, on average
    const std::vector<std::string> names = MapList();
    ASSERT_FALSE(names.empty());
    std::set<int> floors;
    int changes = 0;
    for (const std::string& name : names) {
        Surface panel = Load(name);
        ASSERT_NE(panel, nullptr) << name;
        for (int x = 0, run = 0; x < kPanelW; x++) {
            run = x > 0 && FloorTop(panel.get(), x) == FloorTop(panel.get(), x - 1) ? run + 1 : 1;
            if (run == kFloorStretch) floors.insert(FloorTop(panel.get(), x));
        }
        changes += OutlineChanges(panel.get());
    }
    EXPECT_GE(floors.size(), static_cast<size_t>(kMinFloorHeights));
    const double mean = static_cast<double>(changes) / names.size();
    EXPECT_GE(mean, kMinMeanChanges);
    std::printf("%zu floor heights; the outline changes %.1f times a panel\n", floors.size(), mean);
}

// The ground the runner walks on never rises beyond what a second jump near the top of the
// first can climb: 140 px between neighbouring columns.
TEST(DefaultTerrain, GroundRisesWithinReach)
{
    constexpr int kMaxRise = 140;
    for (const std::string& name : MapList()) {
        SCOPED_TRACE(name);
        Surface panel = Load(name);
        ASSERT_NE(panel, nullptr);
        for (int x = 0; x + 1 < kPanelW; x++)
            EXPECT_LE(FloorTop(panel.get(), x) - FloorTop(panel.get(), x + 1), kMaxRise) << "at x " << x + 1;
    }
}

// The check of outline changes itself: a flat floor has none, a block two, a floating slab two.
TEST(DefaultTerrain, OutlineChangesCountStepsAndLayers)
{
    struct Case {
        const char* what;
        int y, h;       // a block at x 100..139; h 0 for none
        int changes;
    };
    const Case cases[] = {{"flat floor", 0, 0, 0}, {"20 px block", 180, 20, 2}, {"5 px bump", 195, 5, 0},
                          {"floating slab", 120, 30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface panel(MakeMapImage(), SDL_FreeSurface);
        FillSolid(panel.get(), 0, 200, kPanelW, kPanelH - 200);
        if (c.h > 0) FillSolid(panel.get(), 100, c.y, 40, c.h);
        EXPECT_EQ(OutlineChanges(panel.get()), c.changes);
    }
}

// Every rise is none or a clear wall: a ledge lower than the runner's shin stops it as surely
// as a wall does, but looks walkable.
TEST(DefaultTerrain, EveryRiseIsNoneOrAClearWall)
{
    const std::vector<std::string> names = MapList();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        Surface panel = Load(name);
        ASSERT_NE(panel, nullptr) << name;
        const std::vector<std::string> low = LowRises(panel.get());
        EXPECT_TRUE(low.empty()) << name << ": a rise lower than " << kMinRise << " px at x " << low.front();
    }
}

// The check itself, on a floor at y 200 with one block: low steps and low floating bars are
// found, walls and drops are not.
TEST(DefaultTerrain, LowRiseCheckFindsAnkleHighLedges)
{
    struct Case {
        const char* what;
        int y, h;        // the block's top and height, at x 100..139
        bool low;        // the check must report it
    };
    const Case cases[] = {
        {"10 px step", 190, 10, true},    {"15 px step", 185, 15, true},  {"16 px wall", 184, 16, false},
        {"90 px wall", 110, 90, false},   {"bar 5 px above the floor", 185, 10, true},
        {"bar at head height", 150, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface panel(MakeMapImage(), SDL_FreeSurface);
        FillSolid(panel.get(), 0, 200, kPanelW, kPanelH - 200);
        FillSolid(panel.get(), 100, c.y, 40, c.h);
        const std::vector<std::string> low = LowRises(panel.get());
        EXPECT_EQ(!low.empty(), c.low) << (low.empty() ? std::string("none") : low.front());
    }
}

TEST(ArtBuild, SameSourcesGiveSameBytes)
{
    TempDir dir;
    const fs::path a = BuildArt(dir, "a");
    const fs::path b = BuildArt(dir, "b");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), a);
        SCOPED_TRACE(rel.string());
        const std::vector<char> bytes = Bytes(entry.path());
        EXPECT_EQ(bytes, Bytes(b / rel)) << "two runs differ";
        // The build's own data directory must hold exactly what the sources give now.
        EXPECT_EQ(bytes, Bytes(fs::path(FARRUN_DATA_DIR) / rel)) << "the built data is stale";
        files++;
    }
    EXPECT_GE(files, 9 + kMinPanels);
}

}  // namespace
