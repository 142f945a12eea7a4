#ifndef FARRUN_GAMEPAD_H
#define FARRUN_GAMEPAD_H

#include <SDL.h>

#include "KeyBindings.h"

// What a pad button press asks for beyond the held bits: the title starts on any of them, the
// result screen retries on kFirst and exits on kSecond, play pauses on kStart.
enum class PadPress { kNone, kFirst, kSecond, kStart, kOther };

// The first joystick SDL finds, read as the arrow keys: the hat (d-pad) and the left stick give
// the four directions, the jump button (by default 0, the bottom face button) is Up. The hat, the stick and the
// buttons keep held bits of their own, so letting go of one never cancels another's hold.
class Gamepad {
public:
    SDL_Joystick* joystick = nullptr;   // the opened pad; null without one
    Uint8 hatKeys = 0;                  // key bits held on the hat
    Uint8 stickKeys = 0;                // key bits of the left stick pushed past its dead zone
    Uint8 buttonKeys = 0;               // key bits held by buttons

    // Starts SDL's joystick support and opens the first pad, if there is one; says nothing
    // either way. SDL must be running.
    void Open();
    // Closes the pad; before SDL_Quit.
    void Close();
    // Reads one event of the pad into the held bits, its buttons as bound; events of other
    // joysticks and every other event change nothing and give kNone. A button press gives what it
    // asks for.
    PadPress Read(const SDL_Event& event, const KeyBindings& bindings);
    // What a button press of the pad asks for, kNone for any other event; the held bits stay.
    PadPress Press(const SDL_Event& event, const KeyBindings& bindings) const;
    // Every key bit the pad holds.
    Uint8 Held() const { return static_cast<Uint8>(hatKeys | stickKeys | buttonKeys); }
};

#endif
