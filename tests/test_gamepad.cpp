// The pad in play: pushed joystick events, read by the game's own event drain, set and clear
// the same key bits as the arrow keys, each source holding its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameBase.h"
#include "TestSupport.h"

namespace {
constexpr Sint16 kFull = 32767;
constexpr Sint16 kDeadZoneEdge = 16000;   // still inside the dead zone
constexpr Uint8 kStickX = 0;
constexpr Uint8 kStickY = 1;

// One step of a script: events pushed and drained as one frame's, then the key state it leaves.
struct Step {
    const char* what;
    std::function<void()> push;
    int keys;
};

// Runs the steps through DrainEvents of an open game; a drain that pauses is resumed by P at its
// first nap and counted.
void RunSteps(const std::vector<Step>& steps, int* pauses = nullptr)
{
    TempDir dir;
    GameBase game;
    ASSERT_TRUE(game.InitGame());
    testClock.Reset();
    testClock.onDelay = [&](Uint32) {
        if (pauses != nullptr) ++*pauses;
        PushKeyDown(SDLK_p);
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.push();
        game.DrainEvents();
        EXPECT_EQ(game.keyState, s.keys);
    }
    testClock.onDelay = nullptr;
}
}

// Each part of the pad on its own: the left stick past its dead zone, the hat's eight ways and
// button 0 give the arrows' bits; the other axes and buttons and every other joystick give none.
TEST(Gamepad, EachPartSetsAndClearsTheArrowBits)
{
    int pauses = 0;
    RunSteps({
        {"stick right", [] { PushPadAxis(kStickX, kFull); }, KEY_RIGHT},
        {"stick back inside the dead zone", [] { PushPadAxis(kStickX, kDeadZoneEdge); }, 0},
        {"stick just past it", [] { PushPadAxis(kStickX, kDeadZoneEdge + 1); }, KEY_RIGHT},
        {"stick left", [] { PushPadAxis(kStickX, -kDeadZoneEdge - 1); }, KEY_LEFT},
        {"stick left, then up: both axes held", [] { PushPadAxis(kStickY, -kFull); }, KEY_LEFT | KEY_UP},
        {"stick down and centred across", [] { PushPadAxis(kStickY, kFull); PushPadAxis(kStickX, 0); }, KEY_DOWN},
        {"stick at rest", [] { PushPadAxis(kStickY, -kDeadZoneEdge); }, 0},
        {"other axes", [] { PushPadAxis(2, kFull); PushPadAxis(3, -kFull); PushPadAxis(4, kFull); }, 0},
        {"hat right", [] { PushPadHat(SDL_HAT_RIGHT); }, KEY_RIGHT},
        {"hat right and up", [] { PushPadHat(SDL_HAT_RIGHTUP); }, KEY_RIGHT | KEY_UP},
        {"hat left and down", [] { PushPadHat(SDL_HAT_LEFTDOWN); }, KEY_LEFT | KEY_DOWN},
        {"hat centred", [] { PushPadHat(SDL_HAT_CENTERED); }, 0},
        {"a second hat", [] { PushPadHat(SDL_HAT_RIGHT, 1); }, 0},
        {"button 0", [] { PushPadButton(0, true); }, KEY_UP},
        {"button 0 again (no change)", [] { PushPadButton(0, true); }, KEY_UP},
        {"button 0 released", [] { PushPadButton(0, false); }, 0},
        {"buttons 1 to 6, 8, 10 and 11",
         [] {
             for (Uint8 b : {1, 2, 3, 4, 5, 6, 8, 10, 11}) PushPadButton(b, true);
         },
         0},
        {"a second pad", [] { PushPadAxis(kStickX, kFull, 1); PushPadHat(SDL_HAT_UP, 0, 1); PushPadButton(0, true, 1); }, 0},
    }, &pauses);
    EXPECT_EQ(pauses, 0);
}

// Keyboard and pad combine: a bit is held while any of the keyboard, the hat, the stick or the
// buttons holds it, and letting go of one never cancels another's hold.
TEST(Gamepad, CombinesWithTheKeyboard)
{
    RunSteps({
        {"Right key", [] { PushKeyDown(SDLK_RIGHT); }, KEY_RIGHT},
        {"and the hat right", [] { PushPadHat(SDL_HAT_RIGHT); }, KEY_RIGHT},
        {"Right key let go: the hat holds", [] { PushKeyUp(SDLK_RIGHT); }, KEY_RIGHT},
        {"and the stick right", [] { PushPadAxis(kStickX, kFull); }, KEY_RIGHT},
        {"hat let go: the stick holds", [] { PushPadHat(SDL_HAT_CENTERED); }, KEY_RIGHT},
        {"Right key again", [] { PushKeyDown(SDLK_RIGHT); }, KEY_RIGHT},
        {"stick let go: the key holds", [] { PushPadAxis(kStickX, 0); }, KEY_RIGHT},
        {"button 0 and the Up key", [] { PushPadButton(0, true); PushKeyDown(SDLK_UP); }, KEY_RIGHT | KEY_UP},
        {"button 0 let go: the key holds", [] { PushPadButton(0, false); }, KEY_RIGHT | KEY_UP},
        {"stick up, Up key let go", [] { PushPadAxis(kStickY, -kFull); PushKeyUp(SDLK_UP); }, KEY_RIGHT | KEY_UP},
        {"button 0 while the stick holds up", [] { PushPadButton(0, true); }, KEY_RIGHT | KEY_UP},
        {"stick let go: the button holds", [] { PushPadAxis(kStickY, 0); }, KEY_RIGHT | KEY_UP},
        {"everything let go", [] { PushPadButton(0, false); PushKeyUp(SDLK_RIGHT); }, 0},
    });
}

// Start pauses play (on pads of either layout); a press and release within one frame leave the
// held bits as they were, as a quick key tap does.
TEST(Gamepad, StartPausesAndTapsLeaveNothingHeld)
{
    int pauses = 0;
    RunSteps({
        {"Start (7)", [] { PushPadButton(7, true); PushPadButton(7, false); }, 0},
        {"Start (9) while the hat holds right", [] { PushPadHat(SDL_HAT_RIGHT); PushPadButton(9, true); }, KEY_RIGHT},
        {"button 0 tapped", [] { PushPadButton(0, true); PushPadButton(0, false); }, KEY_RIGHT},
    }, &pauses);
    EXPECT_EQ(pauses, 2);
}
