// The comforts the program turns on without --classic, each beside the designed behaviour it
// replaces (CurrentRun().options.comfort off, as a default Options has it). Driven through GameBase's own
// screens and drain with pushed events on the virtual clock; a key "held" on the keyboard is one
// SDL's key state holds down, as SDL reports a key pressed before the game looked.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameBase.h"
#include "Options.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {
constexpr int kScreenCap = 5000;        // a screen still running after this many flips is closed
constexpr Uint32 kScreenCapMs = 60000;  // or after this long on the virtual clock

// The comforts on or off for one row; off again when the row is done.
struct ComfortSwitch {
    explicit ComfortSwitch(bool on) { CurrentRun().options.comfort = on; }
    ~ComfortSwitch() { CurrentRun().options = Options(); }
};

// Holds Right down in SDL's key state, as a key pressed on the title and never let go.
void HoldRightInSdl(bool down) { SDL_GetKeyState(nullptr)[SDLK_RIGHT] = down ? 1 : 0; }

// A game on the sample data, window open, virtual clock at 0.
struct Game {
    TempDir dir;
    GameBase* game = nullptr;
    // data (when set) changes the sample data before the game reads it.
    explicit Game(const std::function<void(const TempDir&)>& data = nullptr)
    {
        WriteSampleGameData(dir);
        if (data) data(dir);
        testClock.Reset();
        testFlip.Reset();
        game = new GameBase();
        EXPECT_TRUE(game->InitGame());
    }
    ~Game()
    {
        HoldRightInSdl(false);
        delete game;
        testFlip.Reset();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) {
            game->DrainEvents();
            game->UpdateTask();
            game->Draw();
        }
    }
};

// One run of a screen: per flip, the virtual time and the row its picture was asked at.
struct ScreenRun {
    std::vector<Uint32> times;
    std::vector<int> rows;
    int flips = 0;
    std::vector<Uint8> shown;   // the screen's pixels at the last flip
};

// Runs the title or the result screen; script(flip, now) may push events at each flip, and at
// each of the paced screen's sleeps with flip 0 (a resting picture is not shown again, so time
// goes on without flips). The picture shown is the last full-window blit before each flip.
ScreenRun RunScreen(GameBase& game, void (GameBase::*screen)(), const std::function<void(int flip, Uint32 now)>& script)
{
    ScreenRun run;
    testBlits.Reset();
    testBlits.on = true;
    testFlip.Reset();
    size_t logged = 0;
    testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
        run.times.push_back(testClock.now);
        int row = 100000;
        for (size_t i = logged; i < testBlits.blits.size(); i++)
            if (testBlits.blits[i].src->w == kScreenWidth && testBlits.blits[i].src->h == kScreenHeight)
                row = testBlits.blits[i].y;
        logged = testBlits.blits.size();
        const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
        run.shown.assign(pixels, pixels + screen->pitch * screen->h);
        run.rows.push_back(row);
        if (script) script(flip, testClock.now);
        if (flip == kScreenCap) PushQuit();
    };
    testClock.onDelay = [&](Uint32) {
        if (script) script(0, testClock.now);
        if (testClock.now > kScreenCapMs) PushQuit();
    };
    (game.*screen)();
    run.flips = testFlip.flips;
    testFlip.onFlip = nullptr;
    testClock.onDelay = nullptr;
    testBlits.Reset();
    return run;
}

// The designed drop: the row of every pass, 1 to `passes`, as the unpaced title draws it.
std::vector<int> DesignedRows(int passes)
{
    ComfortSwitch classic(false);
    Game g;
    const ScreenRun run = RunScreen(*g.game, &GameBase::Start, [&](int flip, Uint32) {
        if (flip == passes) PushQuit();
    });
    return run.rows;
}
}

// Held keys, in each mode: where the comfort and the designed game differ, and where both keep
// a held Right (a fullscreen switch, a pause, a focus lost and regained).
TEST(Comfort, HeldKeys)
{
    enum class Way { kFromTitle, kFullscreen, kPause, kFocus };
    struct Case { const char* name; Way way; bool comfort; bool walks; };
    const Case cases[] = {
        {"Right held from the title", Way::kFromTitle, true, true},
        {"Right held from the title, classic", Way::kFromTitle, false, false},
        {"across F11", Way::kFullscreen, true, true},
        {"across F11, classic", Way::kFullscreen, false, true},
        {"across a pause", Way::kPause, true, true},
        {"across a pause, classic", Way::kPause, false, true},
        {"across a lost focus", Way::kFocus, true, true},
        {"across a lost focus, classic", Way::kFocus, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComfortSwitch comfort(c.comfort);
        Game g;
        GameBase& game = *g.game;
        if (c.way == Way::kFromTitle) {
            // Right pressed once the lockout is over starts the game and stays down.
            bool pressed = false;
            RunScreen(game, &GameBase::Start, [&](int flip, Uint32 now) {
                if (!pressed && (c.comfort ? now >= 520 : flip == kTitlePasses)) {
                    HoldRightInSdl(true);
                    PushKeyDown(SDLK_RIGHT);
                    pressed = true;
                }
            });
            ASSERT_EQ(game.gameState, kPlaying);
        } else {
            HoldRightInSdl(true);
            PushKeyDown(SDLK_RIGHT);
            g.Frames(10);
            ASSERT_EQ(game.keyState, KEY_RIGHT);
            if (c.way == Way::kFullscreen) {
                SDLKey f11 = SDLK_F11;
                PushKeyDown(f11);
                PushKeyUp(f11);
                g.Frames(1);
                ASSERT_TRUE(game.present.fullscreen);
            } else {
                const bool focus = c.way == Way::kFocus;
                if (focus) PushActive(0, SDL_APPINPUTFOCUS);
                else PushKeyDown(SDLK_p);
                int naps = 0;
                testClock.onDelay = [&](Uint32) {
                    naps++;
                    if (naps == 5 && focus) PushActive(1, SDL_APPINPUTFOCUS);
                    if (naps == 10) PushKeyDown(SDLK_p);
                };
                game.DrainEvents();
                testClock.onDelay = nullptr;
                ASSERT_EQ(naps, 10);
            }
        }
        const int before = game.score;
        g.Frames(30);
        EXPECT_EQ(game.score > before, c.walks) << "score " << before << " then " << game.score;
    }
}

// The title and result screens: with the comforts a pass each millisecond of the clock (the rows
// the designed drop has at that pass, passes that fell behind caught up in one step) and a flip at
// most every 16 ms; classic, a pass and a flip each time round, the clock unread.
TEST(Comfort, ScreensPacedByTheClock)
{
    const std::vector<int> designed = DesignedRows(700);
    ASSERT_GE(designed.size(), 700u);
    for (bool result : {false, true}) {
        for (bool comfort : {true, false}) {
            SCOPED_TRACE(std::string(result ? "result" : "title") + (comfort ? "" : ", classic"));
            ComfortSwitch mode(comfort);
            Game g;
            if (result) g.game->gameState = kGameOver;
            const int lockout = result ? kResultKeyPass : kTitleKeyPass;
            int ended = 0;
            const ScreenRun run = RunScreen(*g.game, result ? &GameBase::End : &GameBase::Start, [&](int flip, Uint32 now) {
                // A stretch of load: 200 ms go by within one flip.
                if (comfort && flip == 10) testClock.now += 200;
                // A key that comes too early is dropped; the one after the lockout ends the screen.
                const bool early = comfort ? now + 40 < Uint32(lockout) && now + 60 >= Uint32(lockout) : flip == lockout - 1;
                const bool late = comfort ? now >= Uint32(lockout) + 30 : flip == lockout + 30;
                if (early && ended == 0) PushKeyDown(result ? SDLK_e : SDLK_SPACE);
                if (late && ended == 0) {
                    PushKeyDown(result ? SDLK_e : SDLK_SPACE);
                    ended = comfort ? testFlip.flips : flip;
                }
            });
            EXPECT_EQ(g.game->gameState, result ? kQuit : kPlaying);
            ASSERT_GT(ended, 0);
            EXPECT_EQ(run.flips, ended + 1) << "the key after the lockout ends the screen in the next pass";
            for (int i = 0; i < run.flips; i++) {
                SCOPED_TRACE(i + 1);
                if (comfort) {
                    const Uint32 pass = run.times[i] + 1;
                    if (i > 0) {
                        ASSERT_GE(run.times[i] - run.times[i - 1], Uint32(kFramePeriodMs));
                    }
                    if (pass <= designed.size()) {
                        ASSERT_EQ(run.rows[i], designed[pass - 1]);
                    }
                } else {
                    ASSERT_EQ(run.times[i], 0u) << "the designed screens never wait";
                    if (i < 700) {
                        ASSERT_EQ(run.rows[i], designed[i]);
                    }
                }
            }
            if (comfort) {
                // Half a second of flips, not one per pass; the load's 200 ms made no extra flips.
                EXPECT_LE(run.flips, int(run.times.back() / kFramePeriodMs) + 1);
                EXPECT_GE(run.times.back(), Uint32(lockout));
                EXPECT_LT(run.times.back(), Uint32(lockout + 60));
            }
        }
    }
}

// Paced or not, a screen comes to rest on the same picture: rows above the resting picture keep
// what the drop last drew there, so the paced screen draws every pass the picture moved, shown or
// not (drawn only when shown, a strip of the picture's bottom was left at the top).
TEST(Comfort, PacedScreensRestOnTheDesignedPicture)
{
    constexpr int kAtRest = 1500;   // passes, or milliseconds: the drop has long stopped
    for (bool result : {false, true}) {
        for (Uint32 load : {0u, 200u}) {
            SCOPED_TRACE(std::string(result ? "result" : "title") + (load ? ", 200 ms in one flip" : ""));
            std::vector<Uint8> pictures[2];
            for (bool comfort : {false, true}) {
                ComfortSwitch mode(comfort);
                // Pictures whose every row differs, so a row left from an earlier pass shows. The
                // comforts' lines (the title's hint, the result's story) are drawn in the glyph
                // sheet: without it the pictures alone are compared.
                Game g([](const TempDir& dir) {
                    for (const char* name : {"/Images/StartImage.bmp", "/Images/End.bmp"})
                        WriteBmp24(dir.Path() + name, kScreenWidth, kScreenHeight, [](int, int y) {
                            return Rgb{static_cast<Uint8>(y), static_cast<Uint8>(255 - y), static_cast<Uint8>(7 * y)};
                        });
                    std::remove((dir.Path() + "/Images/font.bmp").c_str());
                });
                if (result) g.game->gameState = kGameOver;
                const SDLKey key = result ? SDLK_e : SDLK_SPACE;
                bool pushed = false;
                const ScreenRun run = RunScreen(*g.game, result ? &GameBase::End : &GameBase::Start, [&](int flip, Uint32 now) {
                    if (comfort && flip == 10) testClock.now += load;
                    const bool rested = comfort ? now >= Uint32(kAtRest) : flip == kAtRest;
                    if (rested && !pushed) {
                        PushKeyDown(key);
                        pushed = true;
                    }
                });
                ASSERT_TRUE(pushed);
                pictures[comfort] = run.shown;
            }
            ASSERT_FALSE(pictures[0].empty());
            EXPECT_TRUE(pictures[0] == pictures[1]) << "the paced screen rests on another picture";
        }
    }
}

// Ways in and out: Escape and Q on the title quit at once with the comforts and start play
// classic (after the lockout); Escape on the result screen exits with the comforts and is one
// more dropped key classic; a game asked for with R starts play without its title.
TEST(Comfort, WaysInAndOut)
{
    struct Case { const char* name; bool result; SDLKey key; bool comfort; int state; };
    const Case cases[] = {
        {"Esc on the title", false, SDLK_ESCAPE, true, kQuit},
        {"Q on the title", false, SDLK_q, true, kQuit},
        {"Esc on the title, classic", false, SDLK_ESCAPE, false, kPlaying},
        {"Q on the title, classic", false, SDLK_q, false, kPlaying},
        {"Esc on the result", true, SDLK_ESCAPE, true, kQuit},
        {"Esc on the result, classic", true, SDLK_ESCAPE, false, kGameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComfortSwitch mode(c.comfort);
        Game g;
        if (c.result) g.game->gameState = kGameOver;
        // With the comforts the title's quit keys count in its lockout too.
        const int at = c.comfort && !c.result ? 3 : c.result ? kResultPasses : kTitlePasses;
        const ScreenRun run = RunScreen(*g.game, c.result ? &GameBase::End : &GameBase::Start, [&](int flip, Uint32 now) {
            const int pass = int(now) + 1;
            if (c.comfort ? (c.result ? pass >= at && pass < at + 16 : flip == at) : flip == at) PushKeyDown(c.key);
            if (flip == 2000) PushKeyDown(SDLK_e);   // a classic result screen that ignored the key
        });
        EXPECT_EQ(g.game->gameState, c.state == kGameOver ? kQuit : c.state);
        if (c.state == kGameOver) {
            EXPECT_EQ(run.flips, 2001) << "Escape did not end the classic result screen";
        } else if (c.comfort && !c.result) {
            EXPECT_EQ(run.flips, at + 1);
        }
    }
    for (bool comfort : {true, false}) {
        SCOPED_TRACE(comfort ? "a retry" : "a retry, classic");
        ComfortSwitch mode(comfort);
        Game g;
        g.game->playAtOnce = true;
        const ScreenRun run = RunScreen(*g.game, &GameBase::Start, [&](int flip, Uint32) {
            if (flip == kTitlePasses) PushKeyDown(SDLK_SPACE);
        });
        EXPECT_EQ(g.game->gameState, kPlaying);
        EXPECT_EQ(run.flips, comfort ? 0 : kTitlePasses + 1);
    }
}

// Through the program: R on the result screen gives a game whose title never shows with the
// comforts, in the same window (SDL is never started again, so its clock runs on), and a new
// title in a new window classic. Every flip pushes R (which starts the title after its lockout
// and is nothing in play); the window is closed 50 flips into the second game.
TEST(Comfort, RetryStartsPlayAtOnce)
{
    for (bool comfort : {true, false}) {
        SCOPED_TRACE(comfort ? "comforts" : "classic");
        testClock.Reset();
        testClock.restartsWithSdl = true;
        TempDir dir;
        WriteSampleGameData(dir, 2);
        int game = 1, inGame2 = 0, sdlStarts = 0;
        Uint32 last = 0;
        int screenFlips2 = 0;   // flips of the second game's title or result screen
        DrivePlan plan;
        if (!comfort) plan.arguments = {"--classic"};
        plan.closeAfter = 40000;
        // The paced screens sleep without flipping once their picture rests: R goes in at every
        // sleep too (in play, at every frame's pacing; it does nothing there).
        for (GamePhase phase : {GamePhase::kTitle, GamePhase::kPlay, GamePhase::kResult, GamePhase::kPause})
            plan.keys.push_back({phase, kEveryGame, kAtEveryWait, SDLK_r});
        plan.watch = [&](const DrivenFlip& f) {
            // Classic, a new game starts SDL again, and its clock from 0.
            if (testClock.now < last) sdlStarts++;
            last = testClock.now;
            game = f.game;
            if (!f.Play() && game == 2) screenFlips2++;
            PushKeyDown(SDLK_r);
            if (game == 2 && ++inGame2 == 50) PushQuit();
        };
        const DrivenRun run = DriveProgram(plan);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(game, 2);
        // Classic, the second game shows its title until the close is read (one pass after it came);
        // with the comforts it only plays.
        EXPECT_EQ(screenFlips2, comfort ? 0 : 51);
        EXPECT_EQ(sdlStarts, comfort ? 0 : 1);
    }
}
