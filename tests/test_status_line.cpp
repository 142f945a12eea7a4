#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Audio.h"
#include "GameBase.h"
#include "RunState.h"
#include "StatusTime.h"
#include "TestSupport.h"

namespace {
void WriteGlyphSheet() { ASSERT_TRUE(WriteCodedGlyphSheet("Images/font.bmp")); }

constexpr Rgb kBackground = {40, 40, 40};

// The cell drawn at (x, y) as the character whose code it stands for ('*' for the life marker in
// the place of code 32), '.' where the background shows, '?' for anything that is not one whole
// opaque cell of the sheet.
char CellAt(SDL_Surface* screen, int x, int y)
{
    const int code = CodedGlyphAt(screen, x, y, kBackground);
    if (code == kGlyphBackground) return '.';
    if (code == kGlyphNone) return '?';
    return code == 32 ? '*' : static_cast<char>(code);
}

// The status line as read back from the screen: the 51 cells from x = 10 to the window's edge,
// on row 10.
std::string StatusLine(SDL_Surface* screen)
{
    std::string line;
    for (int x = 10; x + 8 <= 420; x += 8) line += CellAt(screen, x, 10);
    return line;
}

// The line as expected: the given text, then background to the window's edge.
std::string Line(const std::string& text) { return text + std::string(51 - text.size(), '.'); }

// True when nothing but the background shows above and below the line's row of cells.
bool OnlyTheLineIsDrawn(SDL_Surface* screen)
{
    for (int x = 0; x < 420; x++) {
        for (int y : {0, 9, 18, 249}) {
            if (!Same565(ReadRgb(screen, x, y), kBackground)) return false;
        }
    }
    return true;
}
}

TEST(StatusLine, CellsAtTheirPlaces)
{
    TempDir dir;
    dir.MakeDir("Images");
    WriteGlyphSheet();
    GameBase game;
    ASSERT_TRUE(game.InitGame());
    struct Case { int time, score, topPlace, life; std::string line; };
    const Case cases[] = {
        // TIME at 10, digits from 58, SCORE at 122, digits from 170, LIFE at 234, markers from 274.
        {99, 0, 5, 3, "TIME..000099..SCORE.000000..LIFE.***"},
        {0, 1234, 5, 1, "TIME..000000..SCORE.001234..LIFE.*"},
        {-5, 987654, 5, 0, "TIME..000000..SCORE.987654..LIFE"},
        {7, 40, 5, -1, "TIME..000007..SCORE.000040..LIFE"},
        // Too large for six places: the first place shows the cell past the digits ('<' is
        // column 12 of the digit row); column 20 lies past the sheet and shows nothing.
        {1234567, 2000000, 5, 2, "TIME..<34567..SCORE..00000..LIFE.**"},
        {99, 1234, 2, 1, "TIME..099..SCORE.<34..LIFE.*"},
        {99, 1234, -1, 3, "TIME....SCORE...LIFE.***"},
        // Markers run on past the window's edge.
        {50, 5, 5, 40, "TIME..000050..SCORE.000005..LIFE." + std::string(18, '*')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SDL_FillRect(game.present.frame, nullptr, SDL_MapRGB(game.present.frame->format, kBackground.r, kBackground.g, kBackground.b));
        game.score = c.score;
        game.DrawNum(10, 10, c.time, c.topPlace, c.life);
        EXPECT_EQ(StatusLine(game.present.frame), Line(c.line));
        EXPECT_TRUE(OnlyTheLineIsDrawn(game.present.frame));
    }
}

// The designed game counts its time value, 100 to 0; the default game the seconds of play left,
// 64 to 0 (16 ms a frame). Either way the time is counted down before the first frame is drawn,
// never rounded up, and the clock ends the stage on the 4000th frame.
TEST(StatusLine, CountsDownToTheTimeOutOnThe4000thFrame)
{
    struct Case { bool comfort; std::map<int, std::string> times; };
    const Case cases[] = {
        {false, {{1, "000099"}, {3959, "000001"}, {3960, "000000"}, {4000, "000000"}}},
        {true, {{1, "000063"}, {62, "000063"}, {63, "000062"}, {3937, "000001"}, {3938, "000000"}, {4000, "000000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comfort ? "default" : "classic");
        testClock.Reset();
        testFlip.Reset();
        CurrentRun().options.comfort = c.comfort;
        TempDir dir;
        WriteSolidStage(dir);
        dir.MakeDir("Images");
        WriteGlyphSheet();
        GameBase game;
        ASSERT_TRUE(game.InitGame());
        // The terrain is transparent where the line's gaps lie: they keep this.
        SDL_FillRect(game.present.frame, nullptr, SDL_MapRGB(game.present.frame->format, kBackground.r, kBackground.g, kBackground.b));
        std::map<int, std::string> times;
        testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
            // The cells of TIME's six digits.
            if (c.times.count(flip) != 0) times[flip] = StatusLine(screen).substr(6, 6);
        };
        int frames = 0;
        float timeBefore = 0.0f;
        while (game.gameState == kPlaying && frames < 5000) {
            frames++;
            timeBefore = game.time;
            game.UpdateTask();
            game.Draw();
        }
        EXPECT_EQ(frames, 4000);
        EXPECT_EQ(game.gameState, kGameOver);
        EXPECT_GT(timeBefore, 0.0f);   // a little time is left after frame 3999
        EXPECT_LT(game.time, 0.0f);
        EXPECT_EQ(testFlip.flips, 4000);   // the last frame is still drawn
        EXPECT_EQ(times, c.times);
        if (!c.comfort) {
            EXPECT_EQ(game.chara.Get_Life(), 3);   // the clock ended the stage, not the shots
            // Nothing else takes time here, so every frame waits the whole 16 ms.
            EXPECT_EQ(testClock.delays.size(), 4000u);
            EXPECT_EQ(std::count(testClock.delays.begin(), testClock.delays.end(), 16u), 4000);
        }
    }
    CurrentRun().options.comfort = false;
}

// The ticks of the last ten seconds follow the count shown: one a frame in which a shown second
// of the last ten goes, the last as the count reaches 0.
TEST(StatusLine, TicksFollowTheSecondsShown)
{
    struct Case { bool inSeconds; int firstTick, lastTick; };
    const Case cases[] = {{false, 3600, 3960}, {true, 3376, 3938}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inSeconds ? "seconds" : "the time value");
        std::vector<int> ticks;
        float time = kStartTime;
        for (int frame = 1; frame <= 4000; frame++) {
            const float before = time;
            time = time - kTimeStep;
            if (TickSounds(before, time, c.inSeconds)) ticks.push_back(frame);
        }
        ASSERT_EQ(ticks.size(), 10u);
        EXPECT_EQ(ticks.front(), c.firstTick);
        EXPECT_EQ(ticks.back(), c.lastTick);
        // Each tick's frame shows the next second down: 9, 8, ... 0.
        for (size_t i = 0; i < ticks.size(); i++) {
            float at = kStartTime;
            for (int k = 0; k < ticks[i]; k++) at = at - kTimeStep;
            EXPECT_EQ(StatusTime(at, c.inSeconds), 9 - static_cast<int>(i));
        }
    }
}

// The speaker sign stands at the line's right end while the sound is off, in the default game
// only: the designed screen has no such sign.
TEST(StatusLine, SoundOffSignOnlyWhileMuted)
{
    testClock.Reset();
    testFlip.Reset();
    TempDir dir;
    WriteSolidStage(dir);
    dir.MakeDir("Images");
    // A sheet of plain cells but for its last, the sign's place.
    constexpr Rgb kSign = {250, 60, 60};
    ASSERT_TRUE(WriteBmp24("Images/font.bmp", 128, 48, [&](int x, int y) {
        return x >= 120 && y >= 40 ? kSign : kBackground;
    }));
    GameBase game;
    ASSERT_TRUE(game.InitGame());
    struct Case { bool comfort, muted, shown; };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.comfort ? "default" : "classic") + (c.muted ? ", muted" : ", sound on"));
        CurrentRun().options.comfort = c.comfort;
        SetSoundMuted(CurrentRun(), c.muted);
        SDL_FillRect(game.present.frame, nullptr, 0);
        game.Draw();
        // The line's last whole cell: x 410 to 417 on row 10.
        EXPECT_EQ(Same565(ReadRgb(game.present.frame, 413, 13), kSign), c.shown);
        EXPECT_FALSE(Same565(ReadRgb(game.present.frame, 405, 13), kSign));
    }
    CurrentRun().options.comfort = false;
    SetSoundMuted(CurrentRun(), false);
}

// A jump can carry the runner up to the status line, and shots fly there. In the default game the
// line's plates give way under them, so a hit up there can be read; the designed game keeps its
// order, the line over everything. The runner stands at heights 0 to 20, a shot beside it.
TEST(StatusLine, RunnerAndShotsShowThroughInTheDefaultGame)
{
    constexpr Rgb kRunner = {250, 40, 200};
    constexpr Rgb kShot = {40, 250, 120};
    constexpr int kShotX = 180;   // under SCORE's digits
    TempDir dir;
    WriteSolidStage(dir);
    dir.MakeDir("Images");
    WriteGlyphSheet();
    ASSERT_TRUE(WriteSolidBmp("Images/RAZAVID.bmp", 17 * 32, 8 * 32, kRunner));
    ASSERT_TRUE(WriteSolidBmp("Images/Beam.bmp", 32, 32, kShot));
    // The rows and columns where the status line's cells lie under each sprite: the runner's
    // column meets SCORE's label (x 122 on), the shot its digits.
    const auto count = [](SDL_Surface* screen, Rgb colour, int left, int right, int top, int bottom) {
        int found = 0;
        for (int y = std::max(top, 10); y < std::min(bottom, 18); y++)
            for (int x = left; x < right; x++) found += Same565(ReadRgb(screen, x, y), colour);
        return found;
    };
    for (bool comfort : {true, false}) {
        CurrentRun().options.comfort = comfort;
        GameBase game;
        ASSERT_TRUE(game.InitGame());
        for (int height = 0; height <= 20; height++) {
            SCOPED_TRACE(std::string(comfort ? "default" : "classic") + ", height " + std::to_string(height));
            SDL_FillRect(game.present.frame, nullptr, 0);
            game.chara.y = height;
            game.chara.invincibleFlg = 0;
            game.enemy.shot[0] = EnemyShot{static_cast<float>(kShotX), static_cast<float>(height), 1, 1.0f};
            game.Draw();
            // From height 18 on the runner is wholly below the line's row (10 to 17).
            const int rowsUnder = std::max(0, std::min(height + 32, 18) - std::max(height, 10));
            const int runnerUnder = rowsUnder * (142 - 122);
            const int shotUnder = rowsUnder * 32;
            EXPECT_EQ(count(game.present.frame, kRunner, 122, 142, height, height + 32), comfort ? runnerUnder : 0);
            EXPECT_EQ(count(game.present.frame, kShot, kShotX, kShotX + 32, height, height + 32), comfort ? shotUnder : 0);
            // Below the line the runner shows in both games.
            EXPECT_TRUE(Same565(ReadRgb(game.present.frame, 130, height + 31), kRunner));
        }
    }
    CurrentRun().options.comfort = false;
}
