// The scrolling terrain: the map list, the ring of panels, the composed map image, and what
// the terrain does with a list or a panel that is broken.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "MapClass.h"
#include "RunState.h"
#include "SpriteClass.h"
#include "TestSupport.h"

namespace {


// Striped panels: red tells the panel apart, green and blue hold the panel column, so a pixel
// of the composed image says which panel and which of its columns landed there.
constexpr int kStripeRed = 30;

Rgb Stripe(int id, int column)
{
    return Rgb{static_cast<Uint8>(kStripeRed * id), static_cast<Uint8>(column % 256), static_cast<Uint8>(column / 256 + 1)};
}

void WriteStripedPanel(const std::string& path, int id)
{
    ASSERT_TRUE(WriteBmp24(path, kScreenWidth, kScreenHeight, [id](int x, int) { return Stripe(id, x); }));
}

struct Seen {
    int id;       // 0 where the pixel was never covered
    int column;   // the panel column that landed there
    bool operator==(const Seen& o) const { return id == o.id && column == o.column; }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << "panel " << s.id << " column " << s.column; }

Seen ReadStripe(SDL_Surface* image, int x, int y)
{
    const Uint32 v = getpixel(image, x, y);
    if (v == 0) return {0, 0};
    const int r = static_cast<int>(v >> 24), g = static_cast<int>((v >> 16) & 0xFF), b = static_cast<int>((v >> 8) & 0xFF);
    return {r / kStripeRed, g + 256 * (b - 1)};
}

std::string ThreePanelList(const TempDir& dir)
{
    WriteStripedPanel("p1.bmp", 1);
    WriteStripedPanel("p2.bmp", 2);
    WriteStripedPanel("p3.bmp", 3);
    dir.WriteText("map.ini", "p1.bmp\np2.bmp\np3.bmp\nEOF\n");
    return "p1.bmp";
}

// Scrolls 421 pixels a frame: from a start, or from the frame of a reload, each frame takes the
// other panel past -420, so each reloads exactly one panel, panel 0 first.
void ReloadPanels(MapClass& map, int reloads)
{
    for (int i = 0; i < reloads; i++) map.UpdateMap(map.lastScore + 421);
}

// The panel a slot holds, by its colour: -1 for an empty slot.
int PanelId(SDL_Surface* panel, int redStep)
{
    if (panel == nullptr) return -1;
    return ReadRgb(panel, 0, 0).r / redStep;
}

}  // namespace

TEST(Terrain, FirstFrameShowsPanelZeroOverTheWholeImage)
{
    TempDir dir;
    ThreePanelList(dir);
    MapClass map;
    map.UpdateMap(0);
    for (int y = 0; y < kScreenHeight; y += 7)
        for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(ReadStripe(map.MapImage(), x, y), (Seen{1, x})) << x << "," << y;
    for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(ReadStripe(map.MapImage(), x, kScreenHeight - 1), (Seen{1, x})) << x;
}

TEST(Terrain, ThreeNamesShowTheFirstTwoTwiceThenRing)
{
    TempDir dir;
    ThreePanelList(dir);
    MapClass map;
    std::vector<int> shown;
    for (int score = 0; shown.size() < 9 && score < 12 * kScreenWidth; score += 7) {
        map.UpdateMap(score);
        const int id = ReadStripe(map.MapImage(), 0, 100).id;
        if (shown.empty() || shown.back() != id) shown.push_back(id);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2, 3, 1, 2, 3, 1}));
}

TEST(Terrain, PanelReloadsPastMinus420NotAtIt)
{
    TempDir dir;
    ThreePanelList(dir);
    MapClass map;
    map.UpdateMap(0);
    SDL_Surface* first = map.panel[0];
    map.UpdateMap(420);
    EXPECT_EQ(map.panelX[0], -420);
    EXPECT_EQ(map.panel[0], first);
    EXPECT_EQ(map.panelX[1], 0);
    for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(ReadStripe(map.MapImage(), x, 50), (Seen{2, x}));
    map.UpdateMap(421);
    EXPECT_EQ(map.panelX[0], 420);
    EXPECT_EQ(PanelId(map.panel[0], kStripeRed), 1);  // the ring begins again at entry 0
    EXPECT_EQ(map.panelX[1], -1);
}

// Scrolling one pixel a frame, the reloaded panel 0 lands at 420 and comes in one column later
// than panel 1 leaves: the column between them keeps what it showed, and travels left.
TEST(Terrain, OnePixelScrollLeavesATravellingSeam)
{
    TempDir dir;
    ThreePanelList(dir);
    MapClass map;
    for (int score = 0; score <= 420; score++) map.UpdateMap(score);
    for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(ReadStripe(map.MapImage(), x, 10), (Seen{2, x}));

    for (int k = 0; k < kScreenWidth; k++) {
        map.UpdateMap(421 + k);
        const int seam = 419 - k;
        for (int x = 0; x < kScreenWidth; x++) {
            Seen want = x < seam ? Seen{2, x + 1 + k} : x == seam ? Seen{2, 419} : Seen{1, x - 420 + k};
            ASSERT_EQ(ReadStripe(map.MapImage(), x, 10), want) << "score " << 421 + k << " x " << x;
        }
    }
    // The reload of panel 1 brings it in right beside panel 0: the seam is gone.
    map.UpdateMap(841);
    map.UpdateMap(842);
    for (int x = 0; x < kScreenWidth - 1; x++) ASSERT_EQ(ReadStripe(map.MapImage(), x, 10), (Seen{1, x + 1}));
    EXPECT_EQ(ReadStripe(map.MapImage(), 419, 10), (Seen{2, 0}));
}

TEST(Terrain, RetryStartsAtTheFirstTwoAndContinuesTheRing)
{
    TempDir dir;
    ThreePanelList(dir);
    {
        MapClass first;
        ReloadPanels(first, 2);   // entries 0 and 1 reloaded; the next is entry 2
        EXPECT_EQ(PanelId(first.panel[0], kStripeRed), 1);
        EXPECT_EQ(PanelId(first.panel[1], kStripeRed), 2);
    }
    MapClass retry;
    retry.UpdateMap(0);
    EXPECT_EQ(ReadStripe(retry.MapImage(), 0, 0), (Seen{1, 0}));
    retry.UpdateMap(420);
    EXPECT_EQ(ReadStripe(retry.MapImage(), 0, 0), (Seen{2, 0}));
    retry.UpdateMap(421);
    retry.UpdateMap(422);
    EXPECT_EQ(ReadStripe(retry.MapImage(), 419, 0), (Seen{3, 0}));
    ReloadPanels(retry, 2);
    EXPECT_EQ(PanelId(retry.panel[1], kStripeRed), 1);
    EXPECT_EQ(PanelId(retry.panel[0], kStripeRed), 2);
}

// The list was edited between two games: the position the last game left may lie on or past
// the end of the new list, and the ring then starts over; inside the list it continues.
TEST(Terrain, ListEditedBetweenGamesRestartsTheRing)
{
    TempDir dir;
    constexpr int kRed = 25;
    for (int id = 1; id <= 8; id++)
        ASSERT_TRUE(WriteSolidBmp("s" + std::to_string(id) + ".bmp", kScreenWidth, kScreenHeight, Rgb{static_cast<Uint8>(kRed * id), 9, 9}));
    const std::string longList = "s1.bmp s2.bmp s3.bmp s4.bmp s5.bmp EOF";
    const std::string shortList = "s6.bmp s7.bmp s8.bmp EOF";
    struct Game {
        const std::string* list;
        int reloads;
        int firstReloadShows;   // id of the panel the game's first reload loads
    };
    const Game games[] = {
        {&longList, 4, 1},    // leaves the position at 4
        {&shortList, 1, 6},   // 4 lies past the end of three names: starts over
        {&longList, 2, 2},    // leaves it at 3
        {&shortList, 1, 6},   // 3 is where the new list ends: starts over
        {&longList, 1, 2},    // 1 lies inside the list: continues
    };
    for (const Game& g : games) {
        SCOPED_TRACE(*g.list + " then " + std::to_string(g.reloads) + " reloads");
        dir.WriteText("map.ini", *g.list);
        MapClass map;
        ReloadPanels(map, 1);
        EXPECT_EQ(map.mapEnd, 0);
        EXPECT_EQ(map.panelX[0], 420);
        EXPECT_EQ(PanelId(map.panel[0], kRed), g.firstReloadShows);
        ReloadPanels(map, g.reloads - 1);
    }
}

TEST(Terrain, BlackPanelPixelIsEmptyAndUncoveredPixelReadsZero)
{
    TempDir dir;
    // A panel shorter than the image: its rows 200 to 249 are never covered.
    ASSERT_TRUE(WriteBmp24("short.bmp", kScreenWidth, 200, [](int x, int y) {
        return (x == 30 && y == 40) ? Rgb{0, 0, 0} : Rgb{200, 100, 50};
    }));
    dir.WriteText("map.ini", "short.bmp short.bmp EOF");
    MapClass map;
    map.UpdateMap(0);
    SDL_Surface* image = map.MapImage();
    EXPECT_EQ(getpixel(image, 30, 40), kEmptyPixel);
    EXPECT_EQ(getpixel(image, 31, 40), MapPixel(Rgb{200, 100, 50}));
    EXPECT_EQ(getpixel(image, 30, 200), 0u);
    EXPECT_EQ(getpixel(image, 419, 249), 0u);

    // Drawn to the screen, the never-covered pixels are transparent; the black one is opaque.
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 10, 250, 10));
    map.DrawMap(screen);
    // The blit blends by the pixel's alpha, which rounds by at most 1 at alpha 255.
    EXPECT_TRUE(NearRgb(ReadRgb(screen, 30, 220), Rgb{10, 250, 10}, 1));
    EXPECT_TRUE(NearRgb(ReadRgb(screen, 419, 249), Rgb{10, 250, 10}, 1));
    EXPECT_TRUE(NearRgb(ReadRgb(screen, 30, 40), Rgb{0, 0, 0}, 1));
    EXPECT_TRUE(NearRgb(ReadRgb(screen, 31, 40), Rgb{200, 100, 50}, 1));
    SDL_FreeSurface(screen);
}

namespace {

// Solid panels for the bad-input table: red is 16 times the panel's id, a value the 16-bit
// (5-5-5) form also holds exactly.
constexpr int kIdRed = 16;
constexpr int kUnfilledId = 15;   // the panel planted in every slot the list did not fill

Rgb IdColour(int id) { return Rgb{static_cast<Uint8>(kIdRed * id), 120, 40}; }

// A one-colour BMP of any depth the format knows: palettes for 1, 4 and 8 bits, 5-5-5 for 16,
// BGR for 24 and BGRX for 32.
void WriteBmpOfDepth(const std::string& path, int w, int h, int bits, Rgb c)
{
    WriteBytes(path, BmpBytes(w, h, bits, [c](int, int) { return c; }));
}

void WriteBadInputFixtures(const TempDir& dir)
{
    WriteSolidBmp("a.bmp", kScreenWidth, kScreenHeight, IdColour(1));
    WriteSolidBmp("b.bmp", kScreenWidth, kScreenHeight, IdColour(2));
    WriteSolidBmp("c.bmp", kScreenWidth, kScreenHeight, IdColour(3));
    WriteSolidBmp(std::string(25, 'n') + ".bmp", kScreenWidth, kScreenHeight, IdColour(4));   // a 29-character name
    WriteSolidBmp("unfilled.bmp", kScreenWidth, kScreenHeight, IdColour(kUnfilledId));
    dir.WriteText("text.bmp", "this is not a picture\n");
    WriteSolidBmp("trunc.bmp", kScreenWidth, kScreenHeight, IdColour(5));
    std::filesystem::resize_file("trunc.bmp", 20000);
    WriteBytes("masks.bmp", BitFieldsBmpBytes(kScreenWidth, kScreenHeight, 32, 0x3FF00000, 0xFFC00, 0x3FF));
    WriteSolidBmp("small.bmp", 100, 50, IdColour(6));
    WriteSolidBmp("wide.bmp", 800, 300, IdColour(7));
    const int depths[] = {1, 4, 8, 16, 24, 32};
    for (int i = 0; i < 6; i++)
        WriteBmpOfDepth("bpp" + std::to_string(depths[i]) + ".bmp", kScreenWidth, kScreenHeight, depths[i], IdColour(8 + i));
}

std::string Repeat(const std::string& tokens, int times)
{
    std::string s;
    for (int i = 0; i < times; i++) s += tokens;
    return s;
}

}  // namespace

// Each list runs for 2000 frames of a growing score, some twenty reloads. Whatever the list,
// the slot after its last name holds "EOF", no slot past it is ever loaded (each is planted with
// a panel that must never appear), and only the panels the list names are ever shown.
TEST(Terrain, BadListsAndPanelsKeepTheTerrainSound)
{
    TempDir dir;
    WriteBadInputFixtures(dir);
    const std::string name29 = std::string(25, 'n') + ".bmp";
    const std::string name30 = std::string(26, 'n') + ".bmp";
    const std::string name300 = std::string(296, 'x') + ".bmp";
    const std::string noEof = "map.ini: no EOF among the first ";
    struct Case {
        const char* what;
        bool hasList;
        std::string list;
        std::string output;         // all the terrain prints, construction and play
        int names;                  // entries before the end of the list
        std::set<int> shown;        // panel ids seen on row 10 over the run
        std::set<int> firstFrame;   // ids seen on row 10 of the first frame (0: uncovered)
        std::string errors = "";    // standard error: each panel that gives no picture, named once
    };
    const auto named = [](const std::string& panel, const char* why) {
        return "farrun: panel " + panel + " " + why + "; the runner meets no ground where it shows\n";
    };
    const Case cases[] = {
        {"no map.ini", false, "", "not open\n", 0, {}, {0}},
        {"empty file", true, "", "open\n" + noEof + "0 entries; the list ends after them\n", 0, {}, {0}},
        {"blank file", true, " \n\t\n", "open\n" + noEof + "0 entries; the list ends after them\n", 0, {}, {0}},
        // The first two tokens are the first two panels, whatever they are.
        {"only EOF", true, "EOF a.bmp", "open\n", 0, {1}, {0}},
        {"one name", true, "a.bmp", "open\n" + noEof + "1 entries; the list ends after them\n", 1, {1}, {1}},
        {"one name and EOF", true, "a.bmp EOF", "open\n", 1, {1}, {1}},
        {"no EOF", true, "a.bmp b.bmp c.bmp", "open\n" + noEof + "3 entries; the list ends after them\n", 3,
         {1, 2, 3}, {1}},
        {"150 names, no EOF", true, Repeat("a.bmp b.bmp c.bmp\n", 50),
         "open\n" + noEof + "100 entries; the list ends after them\n", 100, {1, 2, 3}, {1}},
        {"EOF as the 101st token", true, Repeat("b.bmp ", 100) + "EOF a.bmp",
         "open\n" + noEof + "100 entries; the list ends after them\n", 100, {2}, {2}},
        {"names after EOF", true, "b.bmp c.bmp EOF " + Repeat("a.bmp ", 120), "open\n", 2, {2, 3}, {2}},
        {"29 characters", true, name29 + " b.bmp EOF", "open\n", 2, {4, 2}, {4}},
        {"30 characters", true, "a.bmp " + name30 + " b.bmp EOF",
         "open\nmap.ini: entry 2 is longer than 29 characters; the list ends before it\n", 1, {1}, {1}},
        {"30 characters first", true, name30 + " a.bmp EOF",
         "open\nmap.ini: entry 1 is longer than 29 characters; the list ends before it\n", 0, {}, {0}},
        {"300 characters", true, "a.bmp b.bmp " + name300 + " c.bmp EOF",
         "open\nmap.ini: entry 3 is longer than 29 characters; the list ends before it\n", 2, {1, 2}, {1}},
        {"missing panel", true, "gone.bmp b.bmp EOF", "open\n", 2, {2}, {0}, named("gone.bmp", kRefusedMissing)},
        {"two missing panels", true, "gone.bmp lost.bmp c.bmp EOF", "open\n", 3, {3}, {0},
         named("gone.bmp", kRefusedMissing) + named("lost.bmp", kRefusedMissing)},
        {"not a BMP", true, "text.bmp b.bmp EOF", "open\n", 2, {2}, {0}, named("text.bmp", kRefusedShort)},
        {"truncated", true, "trunc.bmp b.bmp EOF", "open\n", 2, {2}, {0}, named("trunc.bmp", kRefusedClaim)},
        {"bit-field masks of 10 bits", true, "masks.bmp b.bmp EOF", "open\n", 2, {2}, {0},
         named("masks.bmp", kRefusedMasks)},
        // Escape bytes in a name the list gives reach the terminal escaped.
        {"escape bytes in a name", true, "\x1b]0;x\x07.bmp b.bmp EOF", "open\n", 2, {2}, {0},
         named("\\x1B]0;x\\x07.bmp", kRefusedMissing)},
        {"smaller and larger", true, "small.bmp wide.bmp EOF", "open\n", 2, {6, 7}, {0, 6}},
        {"1 bit", true, "bpp1.bmp b.bmp EOF", "open\n", 2, {8, 2}, {8}},
        {"4 bits", true, "bpp4.bmp b.bmp EOF", "open\n", 2, {9, 2}, {9}},
        {"8 bits", true, "bpp8.bmp b.bmp EOF", "open\n", 2, {10, 2}, {10}},
        {"16 bits", true, "bpp16.bmp b.bmp EOF", "open\n", 2, {11, 2}, {11}},
        {"24 bits", true, "bpp24.bmp b.bmp EOF", "open\n", 2, {12, 2}, {12}},
        {"32 bits", true, "bpp32.bmp b.bmp EOF", "open\n", 2, {13, 2}, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("map.ini");
        if (c.hasList) dir.WriteText("map.ini", c.list);
        std::set<int> shown, firstFrame;
        CurrentRun().panelsNamed.clear();   // each case is a run of its own
        testing::internal::CaptureStderr();
        const std::string output = CaptureStdout([&] {
            MapClass map;
            EXPECT_EQ(map.ListEnd(), c.names);
            EXPECT_STREQ(map.mapNames[c.names], "EOF");
            for (int i = 0; i < c.names; i++) {
                EXPECT_GT(std::strlen(map.mapNames[i]), 0u) << i;
                EXPECT_STRNE(map.mapNames[i], "EOF") << i;
            }
            for (int i = c.names + 1; i <= kMapSlots; i++) std::strcpy(map.mapNames[i], "unfilled.bmp");
            int score = 0;
            for (int frame = 0; frame < 2000; frame++) {
                map.UpdateMap(score);
                score += 5;
                for (int k = 0; k < kPanelCount; k++) ASSERT_NE(PanelId(map.panel[k], kIdRed), kUnfilledId) << frame;
                for (int x = 0; x < kScreenWidth; x++) {
                    const Uint32 v = getpixel(map.MapImage(), x, 10);
                    const int id = v == 0 ? 0 : static_cast<int>(v >> 24) / kIdRed;
                    if (frame == 0) firstFrame.insert(id);
                    if (id != 0) shown.insert(id);
                }
            }
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(firstFrame, c.firstFrame);
    }
}

// Without a list the terrain never opens, reads or closes a file, and shows nothing.
TEST(Terrain, MissingListLeavesTheImageUntouched)
{
    TempDir dir;
    MapClass map;
    EXPECT_EQ(map.mapFile, nullptr);
    for (int score = 0; score < 12000; score += 3) map.UpdateMap(score);
    EXPECT_EQ(map.panel[0], nullptr);
    EXPECT_EQ(map.panel[1], nullptr);
    for (int y = 0; y < kScreenHeight; y += 5)
        for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(getpixel(map.MapImage(), x, y), 0u);
}
