// Pausing play: P, Pause, Esc, the pad's Start or a lost focus hold the game inside its event
// drain until it is resumed or quit. Driven through the game's own DrainEvents with pushed events;
// the virtual clock's naps are the paused game's passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameBase.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {
constexpr int kStartButton = 7;      // Start on pads of the common layout
constexpr int kOtherStartButton = 9; // Start on most other pads
constexpr int kNapGuard = 100000;    // a pause still held after this many naps is closed

// Everything a frame can change, written out exactly.
std::string Snapshot(const GameBase& g)
{
    std::ostringstream out;
    out.precision(9);
    out << "time " << g.time << " score " << g.score << " state " << g.gameState << "\n";
    const CChara& c = g.chara;
    out << "chara " << c.x << " " << c.y << " anim " << c.animX << " " << c.animY << " jump " << c.jumpState << " "
        << c.jumpSpeed << " " << c.jumpTime << " " << c.secondJumpReady << " fall " << c.fallSpeed << " dash "
        << c.dashDelay << " " << c.dashTapTimer << " " << c.dashCoolTime << " inv " << c.invincibleFlg << " life "
        << c.life << " revive " << c.reviveWait << " damage " << c.damageState << " step " << c.scrollStep << "\n";
    for (const TrailRecord& t : c.trail) out << "trail " << t.x << " " << t.y << " " << t.animX << " " << t.animY << "\n";
    out << "beam " << c.beam.active << " " << c.beam.length << " " << c.beam.x << " " << c.beam.y << " "
        << c.beam.firing << "\n";
    out << "shotWait " << g.enemy.shotWait << "\n";
    for (int i = 0; i < kShotCount; i++) {
        const EnemyShot& s = g.enemy.shot[i];
        out << "shot " << i << " " << s.active << " " << s.x << " " << s.y << " " << s.speed << "\n";
    }
    out << "map " << g.map.panelX[0] << " " << g.map.panelX[1] << " last " << g.map.lastScore << "\n";
    return out.str();
}

std::vector<Uint8> ScreenBytes(SDL_Surface* screen)
{
    const Uint8* p = static_cast<const Uint8*>(screen->pixels);
    return std::vector<Uint8>(p, p + static_cast<size_t>(screen->pitch) * screen->h);
}

// The notice as read back from the screen with the coded glyph sheet: its text's cells, a space
// where a cell shows what the screen held before the notice (`before`, as ScreenBytes took it),
// '?' for anything else.
std::string NoticeOnScreen(SDL_Surface* screen, const std::vector<Uint8>& before, size_t length = std::strlen(kPauseText))
{
    std::string text;
    const int bytes = screen->format->BytesPerPixel;
    for (size_t i = 0; i < length; i++) {
        const int x = kPauseTextX + 8 * static_cast<int>(i);
        const int code = CodedGlyphAt(screen, x, kPauseTextY, {1, 2, 3});
        bool untouched = true;
        for (int y = kPauseTextY; y < kPauseTextY + 8; y++) {
            const size_t at = static_cast<size_t>(y) * screen->pitch + static_cast<size_t>(x) * bytes;
            untouched = untouched && std::memcmp(static_cast<const Uint8*>(screen->pixels) + at, before.data() + at, 8 * bytes) == 0;
        }
        text += code >= 33 ? static_cast<char>(code) : untouched ? ' ' : '?';
    }
    return text;
}

// A game in play on the built data, with the coded glyph sheet as its font: Right held for
// `frames` frames and a few jumps, so that the terrain has scrolled and shots are in flight.
class PlayingGame {
public:
    explicit PlayingGame(int frames = 300)
    {
        dir_.CopyGameData();
        EXPECT_TRUE(WriteCodedGlyphSheet("Images/font.bmp"));
        testClock.Reset();
        testFlip.Reset();
        game = new GameBase();
        ok = game->InitGame();
        PushKeyDown(SDLK_RIGHT);
        for (int f = 1; ok && f <= frames; f++) {
            if (f % 90 == 0) PushKeyDown(SDLK_UP);
            if (f % 90 == 6) PushKeyUp(SDLK_UP);
            Frame();
        }
    }
    ~PlayingGame() { delete game; }
    PlayingGame(const PlayingGame&) = delete;
    PlayingGame& operator=(const PlayingGame&) = delete;

    void Frame()
    {
        game->DrainEvents();
        game->UpdateTask();
        game->Draw();
    }

    // Runs one event drain; onNap sees every nap the paused game takes, numbered from 1.
    // Returns the naps taken.
    int Drain(const std::function<void(int nap)>& onNap = nullptr)
    {
        int naps = 0;
        testClock.onDelay = [&](Uint32 ms) {
            EXPECT_EQ(ms, kPauseNapMs);
            naps++;
            if (onNap) onNap(naps);
            if (naps == kNapGuard) PushQuit();
        };
        game->DrainEvents();
        testClock.onDelay = nullptr;
        return naps;
    }

    GameBase* game = nullptr;   // the game, in play
    bool ok = false;            // its window opened

private:
    TempDir dir_;
};

// One way to pause or resume: a key, or a pad button.
struct Press {
    SDLKey key;
    int button;   // a pad button when key is SDLK_UNKNOWN
    const char* name;
};
void PushPress(const Press& p)
{
    if (p.key != SDLK_UNKNOWN) {
        PushKeyDown(p.key);
        PushKeyUp(p.key);
    } else {
        PushPadButton(static_cast<Uint8>(p.button), true);
        PushPadButton(static_cast<Uint8>(p.button), false);
    }
}
const Press kP = {SDLK_p, 0, "P"};
const Press kPauseKey = {SDLK_PAUSE, 0, "Pause"};
const Press kEsc = {SDLK_ESCAPE, 0, "Esc"};
const Press kStart = {SDLK_UNKNOWN, kStartButton, "Start"};
const Press kOtherStart = {SDLK_UNKNOWN, kOtherStartButton, "Start (9)"};
}

// Paused for 400 naps, with game keys and pad moves pushed all through it, nothing of the game
// changes: not the time, the score, the runner, the shots or the terrain. The notice shows the
// whole time and goes without a trace; the first frame after is paced from the resume.
TEST(Pause, HoldsTheGameStillUntilResumed)
{
    struct Case { Press pause, resume; };
    const Case cases[] = {{kP, kP}, {kPauseKey, kEsc}, {kEsc, kPauseKey}, {kStart, kP}, {kP, kOtherStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pause.name) + " then " + c.resume.name);
        PlayingGame play;
        ASSERT_TRUE(play.ok);
        GameBase& g = *play.game;
        ASSERT_GT(g.score, 100);
        ASSERT_TRUE(std::any_of(std::begin(g.enemy.shot), std::end(g.enemy.shot),
                                [](const EnemyShot& s) { return s.active != 0; }))
            << "no shot in flight to watch";
        const std::string before = Snapshot(g);
        const std::vector<Uint8> screenBefore = ScreenBytes(g.present.frame);
        const int flipsBefore = testFlip.flips;
        const Uint32 clockBefore = testClock.now;
        std::string noticeSeen, stateSeen;

        PushPress(c.pause);
        const int naps = play.Drain([&](int nap) {
            if (nap == 1) noticeSeen = NoticeOnScreen(g.present.frame, screenBefore);
            // Keys and the pad pressed and let go while paused move nothing.
            if (nap == 50) PushKeyDown(SDLK_UP);
            if (nap == 60) PushKeyUp(SDLK_RIGHT);
            if (nap == 70) PushPadHat(SDL_HAT_RIGHT);
            if (nap == 80) PushPadButton(0, true);
            if (nap == 90) PushKeyDown(SDLK_x);
            if (nap == 300) stateSeen = Snapshot(g);
            if (nap == 400) PushPress(c.resume);
        });

        EXPECT_EQ(naps, 400);
        EXPECT_EQ(g.gameState, kPlaying);
        EXPECT_EQ(noticeSeen, kPauseText);
        EXPECT_EQ(stateSeen, before);
        EXPECT_EQ(Snapshot(g), before);
        // One flip showed the notice; the screen is as play left it.
        EXPECT_EQ(testFlip.flips, flipsBefore + 1);
        EXPECT_TRUE(ScreenBytes(g.present.frame) == screenBefore);
        // The paused game slept through its naps; the next frame is paced from the resume: it
        // waits one whole period, neither the paused time nor nothing, and runs once.
        EXPECT_EQ(testClock.now - clockBefore, 400 * kPauseNapMs);
        testClock.delays.clear();
        g.UpdateTask();
        EXPECT_EQ(testClock.delays, std::vector<Uint32>{static_cast<Uint32>(kFramePeriodMs)});
        EXPECT_NE(Snapshot(g), before);
    }
}

// Keys and pad buttons pressed or let go while paused count when play resumes: none stays held
// that was released meanwhile.
TEST(Pause, KeysChangedWhilePausedAreHeldAsTheyAre)
{
    PlayingGame play(10);
    ASSERT_TRUE(play.ok);
    GameBase& g = *play.game;
    PushPadButton(0, true);
    play.Drain();
    ASSERT_EQ(g.keyState, KEY_RIGHT | KEY_UP);
    PushPress(kP);
    PushKeyUp(SDLK_RIGHT);
    PushPadButton(0, false);
    PushKeyDown(SDLK_z);
    PushPadHat(SDL_HAT_LEFT);
    PushPress(kP);
    EXPECT_EQ(play.Drain(), 0);   // every event was already queued: no nap
    EXPECT_EQ(g.keyState, KEY_Z | KEY_LEFT);
}

// Q quits only while paused, as a window close does at any time; both end the pause.
TEST(Pause, QuitKeyAndWindowClose)
{
    struct Case { const char* name; std::function<void()> push; bool pauses; int state; };
    const Case cases[] = {
        {"Q in play does nothing", [] { PushKeyDown(SDLK_q); }, false, kPlaying},
        {"Q while paused quits", [] { PushPress(kP); PushKeyDown(SDLK_q); }, true, kQuit},
        {"a close while paused quits", [] { PushPress(kEsc); PushQuit(); }, true, kQuit},
        // A pause key after a close in one drain does not pause a game that is ending.
        {"a close then P", [] { PushQuit(); PushPress(kP); }, false, kQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingGame play(5);
        ASSERT_TRUE(play.ok);
        const int flipsBefore = testFlip.flips;
        c.push();
        EXPECT_EQ(play.Drain(), 0);
        EXPECT_EQ(play.game->gameState, c.state);
        EXPECT_EQ(testFlip.flips - flipsBefore, c.pauses ? 1 : 0);
    }
}

// Losing the keyboard to another window, or being iconified, pauses play and lets go of the
// keyboard's keys (the window hears no release meanwhile); the pad's stay held. Gaining focus
// and the pointer leaving do not pause.
TEST(Pause, LostFocusPauses)
{
    struct Case { Uint8 gain, state; bool pauses; };
    const Case cases[] = {
        {0, SDL_APPINPUTFOCUS, true},
        {0, SDL_APPACTIVE, true},
        {0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, true},
        {0, SDL_APPMOUSEFOCUS, false},
        {1, SDL_APPINPUTFOCUS, false},
        {1, SDL_APPACTIVE | SDL_APPINPUTFOCUS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << int(c.gain) << " state " << int(c.state));
        PlayingGame play(5);
        ASSERT_TRUE(play.ok);
        GameBase& g = *play.game;
        PushPadHat(SDL_HAT_UP);
        play.Drain();
        ASSERT_EQ(g.keyState, KEY_RIGHT | KEY_UP);
        const std::string before = Snapshot(g);
        PushActive(c.gain, c.state);
        const int naps = play.Drain([&](int nap) {
            // Coming back does not resume by itself: it takes a resume key.
            if (nap == 5) PushActive(1, SDL_APPINPUTFOCUS | SDL_APPACTIVE);
            if (nap == 20) PushPress(kP);
        });
        EXPECT_EQ(naps, c.pauses ? 20 : 0);
        EXPECT_EQ(g.keyState, c.pauses ? KEY_UP : KEY_RIGHT | KEY_UP);
        EXPECT_EQ(Snapshot(g), before);
        EXPECT_EQ(g.gameState, kPlaying);
    }
}

// Pausing and resuming within one drain: the events after the resume are read in the same drain.
TEST(Pause, ResumedInOneDrainReadsTheRest)
{
    PlayingGame play(5);
    ASSERT_TRUE(play.ok);
    GameBase& g = *play.game;
    const std::string before = Snapshot(g);
    PushPress(kP);
    PushPress(kP);
    PushKeyUp(SDLK_RIGHT);
    PushKeyDown(SDLK_UP);
    EXPECT_EQ(play.Drain(), 0);
    EXPECT_EQ(g.keyState, KEY_UP);
    EXPECT_EQ(Snapshot(g), before);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0);
}

// The notice names the keys bound to pause and to quit, in capitals; a list too long for the
// screen is cut at its edge. The game pauses on the bound key and shows that text.
TEST(Pause, NoticeNamesTheBoundKeys)
{
    struct Case { const char* pause; const char* quit; std::string text; };
    const Case cases[] = {
        {nullptr, nullptr, kPauseText},
        {"space", "escape", "PAUSED - SPACE: RESUME - ESC: QUIT"},
        {"[8], alt+p", "q, backspace", "PAUSED - [8], ALT+P: RESUME - Q, BACKSPACE: QUIT"},
        {"left shift, right shift, caps lock", "q",
         std::string("PAUSED - LEFT SHIFT, RIGHT SHIFT, CAPS LOCK: RESUME - Q: QUIT").substr(0, kPauseTextColumns)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KeyBindings bindings = DefaultKeyBindings();
        std::string error;
        if (c.pause != nullptr) {
            ASSERT_TRUE(ParseKeyList(c.pause, bindings.keys[static_cast<int>(KeyAction::kPause)], &error)) << error;
            ASSERT_TRUE(ParseKeyList(c.quit, bindings.keys[static_cast<int>(KeyAction::kQuitPaused)], &error)) << error;
        }
        EXPECT_EQ(PauseNoticeText(bindings), c.text);
    }

    PlayingGame play;
    ASSERT_TRUE(play.ok);
    KeyBindings spacePauses = DefaultKeyBindings();
    std::string error;
    ASSERT_TRUE(ParseKeyList("space", spacePauses.keys[static_cast<int>(KeyAction::kPause)], &error)) << error;
    CurrentRun().keyBindings = spacePauses;
    const std::vector<Uint8> screenBefore = ScreenBytes(play.game->present.frame);
    const std::string shown = "PAUSED - SPACE: RESUME - Q: QUIT";
    std::string noticeSeen;
    PushKeyDown(SDLK_SPACE);
    PushKeyUp(SDLK_SPACE);
    play.Drain([&](int nap) {
        if (nap == 1) noticeSeen = NoticeOnScreen(play.game->present.frame, screenBefore, shown.size());
        if (nap == 2) PushPress({SDLK_SPACE, 0, "Space"});
    });
    CurrentRun().keyBindings = DefaultKeyBindings();
    EXPECT_EQ(noticeSeen, shown);
}

// Every character the notices write (the pause line, the best score's line) has a glyph on the
// built sheet: a cell of the sheet with ink on its background. A space is no glyph: the notices
// leave a gap there (the space's cell holds the life marker).
TEST(Pause, NoticeCharactersAreOnTheGlyphSheet)
{
    SDL_Surface* sheet = SDL_LoadBMP((std::string(FARRUN_DATA_DIR) + "/Images/font.bmp").c_str());
    ASSERT_NE(sheet, nullptr);
    const Rgb background = ReadRgb(sheet, 8 * 10, 0);   // the top-left pixel of a cell is background
    const std::string used = std::string(kPauseText) + "BEST 0123456789 NEW";
    for (char ch : used) {
        if (ch == ' ') continue;
        SCOPED_TRACE(std::string(1, ch));
        const int cell = static_cast<unsigned char>(ch) - 32;
        const int cx = 8 * (cell % 16), cy = 8 * (cell / 16);
        ASSERT_LE(cy + 8, sheet->h) << "past the sheet";
        int ink = 0;
        for (int y = cy; y < cy + 8; y++)
            for (int x = cx; x < cx + 8; x++) ink += ReadRgb(sheet, x, y) == background ? 0 : 1;
        EXPECT_GT(ink, 0);
    }
    SDL_FreeSurface(sheet);
}
