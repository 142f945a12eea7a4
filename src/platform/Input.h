#ifndef FARRUN_INPUT_H
#define FARRUN_INPUT_H

#include <SDL.h>

#include "Gamepad.h"
#include "KeyBindings.h"

struct Options;

// The loops that read input: a key means something else in each.
enum class InputScreen { kTitle, kPlay, kPause, kResult };

// What an event asks of the loop reading it, beyond the held keys it updates.
enum class Command {
    kPause,        // play: a pause key or the pad's Start; paused: the same resume
    kFocusLost,    // play: the window lost the keyboard (its keys were let go)
    kShow,         // the window was shown or given focus again: show the picture anew
    kQuit,         // Q in play or paused (play does not act on it), Escape or Q on the title (with the comforts)
    kClose,        // the window's close
    kSound,        // the sound key: mute or unmute
    kFullscreen,   // F11 or Alt+Enter: window to fullscreen or back
    kGhost,        // G in play or paused: show or hide the ghost
    kStart,        // the title: a key or button that starts play, once the lockout is over
    kRetry,        // the result: R or the pad's retry button
    kExit,         // the result: E, the pad's exit button, or Escape with the comforts
    kCount
};

// The commands of one event; a key can ask for more than one (the sound key on the designed title
// mutes and starts).
class Commands {
public:
    void Add(Command command) { bits |= 1u << static_cast<unsigned>(command); }
    bool Has(Command command) const { return (bits & (1u << static_cast<unsigned>(command))) != 0; }
    bool Any() const { return bits != 0; }

private:
    unsigned bits = 0;   // one bit per Command
};
static_assert(static_cast<unsigned>(Command::kCount) <= 32, "Commands keeps one bit per command");

// The one place that knows what a key or a pad button means. It reads each SDL event for the loop
// it is in, keeps the key bits the keyboard and the pad hold (play's key byte is their sum) and
// gives the loop the commands the event asks for; the loop carries them out. After a video mode
// switch it takes the held keys from X, as classic SDL 1.2 forgets them then.
class Input {
public:
    const KeyBindings* bindings;   // the run's keys and buttons, read at each event
    const Options* options;        // the run's options: the comforts change what a screen's keys do
    Uint8 keyboardKeys = 0;        // key bits held on the keyboard
    Uint8 keysPastSwitch = 0;      // keys down that SDL forgot at a mode switch: X is asked each drain until let go
    Gamepad pad;                   // the first joystick, if any, and the key bits it holds

    Input(const KeyBindings* runBindings, const Options* runOptions);

    // One event of the loop `screen`: the held bits it changes (in play and paused) and what it asks.
    Commands Read(const SDL_Event& event, InputScreen screen);
    // The key byte play reads: a bit is held while the keyboard or the pad holds it.
    Uint8 KeyState() const { return static_cast<Uint8>(keyboardKeys | pad.Held()); }
    void SetKeyStateDown(SDLKey key);
    void SetKeyStateUp(SDLKey key);
    // The window switched between window and fullscreen: the releases SDL made up are dropped, and
    // in play and paused the keys down now are held.
    void ModeSwitched(InputScreen screen);
    // The keys down now become the held keys: X's word where the window is on X, else `otherwise`.
    void TakeKeysDown(Uint8 otherwise);
    // The keys down now as SDL knows them become the held keys (play begins with them).
    void TakeKeysFromSdl();
    // Lets go of the keys held past a mode switch that X no longer holds down; once a drain.
    void ReleaseKeysLetGo();

private:
    Commands ReadKeyDown(SDLKey key, SDLMod mod, InputScreen screen);
    Commands ReadPlayKey(SDLKey key);
    Commands ReadPad(const SDL_Event& event, InputScreen screen);
    Commands ReadWindow(const SDL_Event& event, InputScreen screen);
    bool Means(KeyAction action, SDLKey key, SDLMod mod = KMOD_NONE) const;
};

// True when the window loses the keyboard, or is iconified: play pauses then.
bool LosesFocus(const SDL_Event& event);
// True when the window gets the keyboard back.
bool GainsFocus(const SDL_Event& event);

#endif
