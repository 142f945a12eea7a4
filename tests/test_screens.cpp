#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameBase.h"
#include "TestSupport.h"

namespace {

void Fill(SDL_Surface* screen, Rgb c) { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, c.r, c.g, c.b)); }

// A full-window picture whose every row has a colour of its own (blue 248 marks the picture).
Rgb RowColour(int row) { return {Uint8(8 * (row % 32)), Uint8(32 * (row / 32)), 248}; }

void WriteRowPicture(const std::string& path) { ASSERT_TRUE(WriteBmp24(path, 420, 250, [](int, int y) { return RowColour(y); })); }

constexpr int kNone = 100000;   // no row: nothing of the picture shows, or nothing was drawn

// The row at which the picture's top edge stands, read from the screen at column 5, or kNone.
// The screen must show nothing but this pass's drawing.
int PictureRow(SDL_Surface* screen)
{
    for (int y = 0; y < 250; y++) {
        const Rgb c = ReadRgb(screen, 5, y);
        if (c.b >> 3 != 31) continue;
        const int row = (c.r >> 3) + 32 * ((c.g >> 2) / 8);
        return y - row;
    }
    return kNone;
}

// Follows the drop of one screen's picture pass by pass: the row that the pass's first blit asked
// for (above the window too), and the row read back from the screen. Clears the screen after
// each pass so that the next one shows only its own drawing. Index 0 is unused.
struct DropWatch {
    std::vector<int> asked{kNone};
    std::vector<int> seen{kNone};
    size_t logged = 0;

    void Note(SDL_Surface* screen)
    {
        asked.push_back(testBlits.blits.size() > logged ? testBlits.blits[logged].y : kNone);
        logged = testBlits.blits.size();
        seen.push_back(PictureRow(screen));
        Fill(screen, {0, 0, 0});
    }
};

// Events pushed during the flip of a pass are read at the start of the next one; flip 0 means
// before the screen starts.
enum class Ev { Down, Up, Quit, PadDown, PadUp, PadMove };
struct Push {
    int flip;
    Ev ev;
    SDLKey key;
    int button = 0;   // the pad button of PadDown and PadUp
};

void PushDue(const std::vector<Push>& script, int flip)
{
    for (const Push& p : script) {
        if (p.flip != flip) continue;
        if (p.ev == Ev::Down) PushKeyDown(p.key);
        if (p.ev == Ev::Up) PushKeyUp(p.key);
        if (p.ev == Ev::Quit) PushQuit();
        if (p.ev == Ev::PadDown || p.ev == Ev::PadUp) PushPadButton(static_cast<Uint8>(p.button), p.ev == Ev::PadDown);
        // The stick and the hat pushed all the way, as a player leaning on them does.
        if (p.ev == Ev::PadMove) {
            PushPadAxis(0, 32767);
            PushPadHat(SDL_HAT_RIGHTUP);
        }
    }
}

// Runs one screen with the script and returns the number of passes it ran. A screen that never
// ends is closed after 3000 passes, which no case here reaches.
int RunScreen(GameBase& game, void (GameBase::*screen)(), const std::vector<Push>& script)
{
    testFlip.Reset();
    testFlip.onFlip = [&](SDL_Surface*, int flip) {
        PushDue(script, flip);
        if (flip == 3000) PushQuit();
    };
    PushDue(script, 0);
    (game.*screen)();
    testFlip.onFlip = nullptr;
    return testFlip.flips;
}

// The result screen's digit sheet: ten 21x32 digit cells, each its own colour, and a 120x32
// label at x = 215, light grey with a black block (transparent, by the colour key) at its
// columns 20 to 39.
Rgb DigitColour(int d) { return {Uint8(16 * (d + 1)), 128, 0}; }
constexpr Rgb kLabel = {240, 240, 240};
constexpr Rgb kResultPicture = {0, 64, 200};

void WriteNumSheet()
{
    ASSERT_TRUE(WriteBmp24("Images/num.bmp", 335, 32, [](int x, int) {
        if (x < 210) return DigitColour(x / 21);
        if (x < 215 || (x >= 235 && x < 255)) return Rgb{0, 0, 0};
        return kLabel;
    }));
}

// The digits of the result screen read back from six 21x32 cells from x = 190 on the given row:
// '?' where a cell is not one whole digit.
std::string ResultDigits(SDL_Surface* screen, int row)
{
    std::string digits;
    for (int i = 0; i < 6; i++) {
        const int x = 190 + 21 * i;
        char seen = '?';
        for (int d = 0; d < 10; d++) {
            if (Same565(ReadRgb(screen, x, row), DigitColour(d)) && Same565(ReadRgb(screen, x + 20, row + 31), DigitColour(d)))
                seen = static_cast<char>('0' + d);
        }
        digits += seen;
    }
    return digits;
}
}

TEST(DropIn, RowsOfBothPicturesPassByPass)
{
    struct Case { const char* name; const char* file; void (GameBase::*screen)(); SDLKey endKey; };
    const Case cases[] = {{"title", "Images/StartImage.bmp", &GameBase::Start, SDLK_SPACE},
                          {"result", "Images/End.bmp", &GameBase::End, SDLK_r}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.MakeDir("Images");
        WriteRowPicture(c.file);
        GameBase game;
        ASSERT_TRUE(game.InitGame());
        game.gameState = c.screen == &GameBase::End ? kGameOver : kPlaying;   // as each is entered
        testFlip.Reset();
        testBlits.Reset();
        testBlits.on = true;
        DropWatch watch;
        testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
            watch.Note(screen);
            if (flip == 700) PushKeyDown(c.endKey);
        };
        (game.*c.screen)();
        testBlits.on = false;
        ASSERT_EQ(testFlip.flips, 701);
        ASSERT_EQ(watch.asked.size(), 702u);

        struct Row { int pass, row; };
        const Row rows[] = {
            {1, -259}, {2, -269}, {78, -773}, {79, -773}, {80, -773}, {137, -251}, {138, -231},
            // The bounces.
            {149, 17}, {150, 8}, {151, 0}, {266, 8}, {267, 2}, {364, 7}, {365, 3}, {366, 0}, {427, 2}, {428, 1},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "pass " << r.pass);
            EXPECT_EQ(watch.asked[r.pass], r.row);
        }
        // The screen shows the picture where the blit put it, whenever any of it lies in the window.
        for (int pass = 1; pass <= 701; pass++) {
            SCOPED_TRACE(testing::Message() << "pass " << pass);
            EXPECT_EQ(watch.seen[pass], watch.asked[pass] > -250 ? watch.asked[pass] : kNone);
            if (pass >= 428) {
                EXPECT_EQ(watch.asked[pass], 1);
            }
        }
        const auto firstSeen = std::find_if(watch.seen.begin(), watch.seen.end(), [](int row) { return row != kNone; });
        EXPECT_EQ(firstSeen - watch.seen.begin(), 138);
        const auto highest = std::min_element(watch.asked.begin() + 1, watch.asked.end());
        EXPECT_EQ(*highest, -773);
        EXPECT_EQ(std::count(watch.asked.begin() + 1, watch.asked.end(), -773), 3);
    }
}

namespace {
struct ScreenCase {
    const char* name;
    std::vector<Push> script;
    int passes;   // passes until the screen ends
    int state;    // the game state it leaves
};

// Runs each case on a new game's screen, entered in the state `before`. The screen consumes its
// events and leaves the key state alone: play sees none of them.
void CheckScreen(void (GameBase::*screen)(), int before, const std::vector<ScreenCase>& cases)
{
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        GameBase game;
        ASSERT_TRUE(game.InitGame());
        game.gameState = before;
        EXPECT_EQ(RunScreen(game, screen, c.script), c.passes);
        EXPECT_EQ(game.gameState, c.state);
        EXPECT_EQ(game.keyState, 0);
        SDL_Event left;
        EXPECT_EQ(SDL_PollEvent(&left), 0);
    }
}
}

TEST(TitleScreen, KeysAndWindowClose)
{
    const std::vector<ScreenCase> cases = {
        {"the first key after the lockout", {{kTitleKeyPass, Ev::Down, SDLK_SPACE}}, kTitlePasses, kPlaying},
        {"keys in the lockout are dropped, not remembered",
         {{0, Ev::Down, SDLK_RIGHT}, {0, Ev::Up, SDLK_RIGHT}, {250, Ev::Down, SDLK_a}, {250, Ev::Up, SDLK_a},
          {kTitleKeyPass - 1, Ev::Down, SDLK_RETURN}, {kTitleKeyPass - 1, Ev::Up, SDLK_RETURN}, {900, Ev::Down, SDLK_z}},
         901, kPlaying},
        // Only a new key-down counts: not the release of a key held through the lockout's end.
        {"a key held through the lockout",
         {{400, Ev::Down, SDLK_RIGHT}, {700, Ev::Up, SDLK_RIGHT}, {800, Ev::Down, SDLK_RIGHT}}, 801, kPlaying},
        {"close at once", {{0, Ev::Quit, SDLK_UNKNOWN}}, 1, kQuit},
        {"close in the lockout", {{10, Ev::Quit, SDLK_UNKNOWN}}, 11, kQuit},
        {"close after the lockout", {{600, Ev::Quit, SDLK_UNKNOWN}}, 601, kQuit},
        {"a key and a close in one pass", {{600, Ev::Down, SDLK_SPACE}, {600, Ev::Quit, SDLK_UNKNOWN}}, 601, kQuit},
        // Any pad button starts, after the same lockout; moving the stick or the hat does not.
        {"pad button 0 after the lockout", {{kTitleKeyPass, Ev::PadDown, SDLK_UNKNOWN, 0}}, kTitlePasses, kPlaying},
        {"pad button 3 after the lockout", {{650, Ev::PadDown, SDLK_UNKNOWN, 3}}, 651, kPlaying},
        {"pad Start after the lockout", {{520, Ev::PadDown, SDLK_UNKNOWN, 7}}, 521, kPlaying},
        {"pad buttons in the lockout are dropped",
         {{10, Ev::PadDown, SDLK_UNKNOWN, 0}, {kTitleKeyPass - 1, Ev::PadDown, SDLK_UNKNOWN, 1}, {700, Ev::PadDown, SDLK_UNKNOWN, 2}},
         701, kPlaying},
        {"a button released, the stick and the hat moved, start nothing",
         {{400, Ev::PadDown, SDLK_UNKNOWN, 0}, {600, Ev::PadUp, SDLK_UNKNOWN, 0}, {610, Ev::PadMove, SDLK_UNKNOWN},
          {900, Ev::PadDown, SDLK_UNKNOWN, 5}},
         901, kPlaying},
    };
    CheckScreen(&GameBase::Start, kPlaying, cases);
}

TEST(ResultScreen, KeysAndWindowClose)
{
    const std::vector<ScreenCase> cases = {
        {"E after the lockout exits", {{kResultKeyPass, Ev::Down, SDLK_e}}, kResultPasses, kQuit},
        {"R after the lockout retries", {{kResultKeyPass, Ev::Down, SDLK_r}}, kResultPasses, kPlaying},
        {"E in the lockout is dropped, not remembered", {{0, Ev::Down, SDLK_e}, {599, Ev::Down, SDLK_e}, {700, Ev::Down, SDLK_r}},
         701, kPlaying},
        {"R in the lockout is dropped", {{300, Ev::Down, SDLK_r}, {650, Ev::Down, SDLK_e}}, 651, kQuit},
        {"E then R in one pass retries", {{600, Ev::Down, SDLK_e}, {600, Ev::Down, SDLK_r}}, 601, kPlaying},
        {"R then E in one pass exits", {{600, Ev::Down, SDLK_r}, {600, Ev::Down, SDLK_e}}, 601, kQuit},
        {"other keys do nothing",
         {{600, Ev::Down, SDLK_UP}, {600, Ev::Down, SDLK_RIGHT}, {601, Ev::Down, SDLK_z}, {601, Ev::Down, SDLK_x},
          {602, Ev::Down, SDLK_SPACE}, {602, Ev::Down, SDLK_RETURN}, {603, Ev::Down, SDLK_ESCAPE},
          {603, Ev::Up, SDLK_e}, {603, Ev::Up, SDLK_r}, {800, Ev::Down, SDLK_r}},
         801, kPlaying},
        {"close in the lockout", {{5, Ev::Quit, SDLK_UNKNOWN}}, 6, kQuit},
        {"close after the lockout", {{700, Ev::Quit, SDLK_UNKNOWN}}, 701, kQuit},
        {"R then close in one pass", {{650, Ev::Down, SDLK_r}, {650, Ev::Quit, SDLK_UNKNOWN}}, 651, kQuit},
        // The pad: button 0 retries as R does, button 1 exits as E does, after the same lockout.
        {"pad button 0 after the lockout retries", {{600, Ev::PadDown, SDLK_UNKNOWN, 0}}, 601, kPlaying},
        {"pad button 1 after the lockout exits", {{600, Ev::PadDown, SDLK_UNKNOWN, 1}}, 601, kQuit},
        {"pad buttons in the lockout are dropped",
         {{0, Ev::PadDown, SDLK_UNKNOWN, 1}, {599, Ev::PadDown, SDLK_UNKNOWN, 1}, {650, Ev::PadDown, SDLK_UNKNOWN, 0}},
         651, kPlaying},
        {"other buttons, releases and moves do nothing",
         {{600, Ev::PadDown, SDLK_UNKNOWN, 2}, {600, Ev::PadDown, SDLK_UNKNOWN, 3}, {601, Ev::PadDown, SDLK_UNKNOWN, 7},
          {601, Ev::PadUp, SDLK_UNKNOWN, 0}, {602, Ev::PadUp, SDLK_UNKNOWN, 1}, {603, Ev::PadMove, SDLK_UNKNOWN},
          {800, Ev::PadDown, SDLK_UNKNOWN, 1}},
         801, kQuit},
        {"pad and keys mixed in one pass: the last one counts",
         {{700, Ev::PadDown, SDLK_UNKNOWN, 1}, {700, Ev::Down, SDLK_r}}, 701, kPlaying},
    };
    CheckScreen(&GameBase::End, kGameOver, cases);
}

TEST(ResultScreen, ShowsTheScoreOnThePicture)
{
    TempDir dir;
    dir.MakeDir("Images");
    WriteNumSheet();
    WriteSolidBmp("Images/End.bmp", 420, 250, kResultPicture);
    GameBase game;
    ASSERT_TRUE(game.InitGame());
    game.gameState = kGameOver;
    game.score = 1234;
    std::string digits;
    std::vector<std::pair<int, int>> pictureAt, labelAt;
    testFlip.Reset();
    testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
        if (flip == 500) {   // resting at row 1 since pass 428
            digits = ResultDigits(screen, 101);
            for (int x = 0; x < 420; x++)
                for (int y : {100, 101, 132, 133})
                    if (Same565(ReadRgb(screen, x, y), kResultPicture)) pictureAt.push_back({x, y});
                    else if (Same565(ReadRgb(screen, x, y), kLabel)) labelAt.push_back({x, y});
        }
        if (flip == 700) PushKeyDown(SDLK_e);
    };
    game.End();
    EXPECT_EQ(testFlip.flips, 701);
    EXPECT_EQ(digits, "001234");
    // The label spans x 60 to 179 on rows 101 to 132 but for its keyed block at 80 to 99; the
    // picture shows everywhere else on those rows except under the digits, x 190 to 315.
    for (int y : {100, 101, 132, 133}) {
        SCOPED_TRACE(y);
        std::vector<int> label, picture;
        for (auto& p : labelAt) if (p.second == y) label.push_back(p.first);
        for (auto& p : pictureAt) if (p.second == y) picture.push_back(p.first);
        std::vector<int> expectLabel, expectPicture;
        for (int x = 0; x < 420; x++) {
            const bool onRows = y >= 101 && y <= 132;
            const bool isLabel = onRows && x >= 60 && x < 180 && !(x >= 80 && x < 100);
            const bool isDigit = onRows && x >= 190 && x < 316;
            if (isLabel) expectLabel.push_back(x);
            else if (!isDigit) expectPicture.push_back(x);
        }
        EXPECT_EQ(label, expectLabel);
        EXPECT_EQ(picture, expectPicture);
    }
}

TEST(TitleScreen, TheKeyThatEndsItNeverReachesPlay)
{
    // The right arrow ends the title and stays down; a stage later the result shows how far the
    // character walked. Pressed again in play, the same key walks it 3 pixels a frame.
    for (bool pressedAgain : {false, true}) {
        SCOPED_TRACE(pressedAgain);
        testClock.Reset();
        testFlip.Reset();
        TempDir dir;
        WriteSolidStage(dir);
        dir.MakeDir("Images");
        WriteNumSheet();
        WriteSolidBmp("Images/End.bmp", 420, 250, kResultPicture);
        constexpr int kStage = 4000;
        std::string digits;
        DrivePlan plan = ClassicGames(1, {}, [&](int, int frame) {
            if (pressedAgain && frame == 2) {
                PushKeyUp(SDLK_RIGHT);
                PushKeyDown(SDLK_RIGHT);
            }
        });
        plan.keys = {{GamePhase::kTitle, 1, kTitleKeyPass, SDLK_RIGHT}, {GamePhase::kResult, 1, kResultKeyPass, SDLK_e}};
        plan.closeAfter = 20000;
        plan.watch = [&](const DrivenFlip& f) {
            if (f.phase == GamePhase::kResult && f.count == 500) digits = ResultDigits(f.screen, 101);
        };
        const DrivenRun run = DriveProgram(plan);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.flips, kTitlePasses + kStage + 601);
        EXPECT_EQ(digits, pressedAgain ? "011997" : "000000");
    }
}
