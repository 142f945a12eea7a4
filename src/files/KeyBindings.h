#ifndef FARRUN_KEYBINDINGS_H
#define FARRUN_KEYBINDINGS_H

#include <SDL.h>

#include <string>

// What a key can be bound to. Run and jump feed play's key byte (the bits of the right and up
// arrows), so play itself never learns which physical keys they are; the others are read by the
// loops that handle them.
enum class KeyAction { kRun, kJump, kPause, kSound, kFullscreen, kQuitPaused, kQuitTitle, kGhost, kCount };
// What a pad button can be bound to: jump in play, pause, and the result screen's retry and exit.
enum class PadAction { kJump, kPause, kRetry, kExit, kCount };

constexpr int kKeyActionCount = static_cast<int>(KeyAction::kCount);
constexpr int kPadActionCount = static_cast<int>(PadAction::kCount);
constexpr int kMaxBoundKeys = 3;      // P, Pause and Esc all pause; F11 and Alt with either Enter
constexpr int kMaxBoundButtons = 2;   // Start is 7 on some pads and 9 on others
constexpr int kMaxPadButton = 255;    // SDL numbers a pad's buttons in a byte
constexpr int kNoButton = -1;
static_assert(kPadActionCount == 4, "KeyBindings::buttons starts with one row of kNoButton per pad action");

// One key of a binding; Alt+Enter is Enter that counts only with Alt held.
struct BoundKey {
    SDLKey key = SDLK_UNKNOWN;   // SDLK_UNKNOWN: an empty place
    bool alt = false;            // counts only while Alt is held
};

// Which keys and pad buttons mean each action.
struct KeyBindings {
    BoundKey keys[kKeyActionCount][kMaxBoundKeys];   // empty places are SDLK_UNKNOWN
    int buttons[kPadActionCount][kMaxBoundButtons] = {   // empty places are kNoButton
        {kNoButton, kNoButton}, {kNoButton, kNoButton}, {kNoButton, kNoButton}, {kNoButton, kNoButton}};

    // A key press (with the modifiers held) means the action; a key bound without Alt counts
    // whatever is held.
    bool Means(KeyAction action, SDLKey key, SDLMod mod) const;
    bool Means(PadAction action, int button) const;
    // The key bits of play's key byte a key holds: the run and jump keys, as bound, hold the right
    // and up arrows' bits, which play reads; Down, Left, Z and X keep bits of their own, which play
    // does not read but a recorded run keeps; 0 for any other key.
    int Bits(SDLKey key) const;
    bool operator==(const KeyBindings& other) const;
};

// Today's keys and buttons: Right runs, Up jumps, and so on.
KeyBindings DefaultKeyBindings();

// The action's name in the settings file ("run", "quit-paused") and --keys.
const char* ActionName(KeyAction action);
const char* ActionName(PadAction action);

// A key by SDL's own name (SDL_GetKeyName), any case; "alt+" before it binds it with Alt held, and
// "comma" names the comma key, since commas separate the keys of a list. SDLK_UNKNOWN for none.
BoundKey KeyByName(const std::string& name);
// The name KeyByName reads back.
std::string KeyName(const BoundKey& key);

// "right", "p, pause, escape": one to kMaxBoundKeys keys by name, separated by commas. False with
// *error saying why; the places are then left as they were.
bool ParseKeyList(const std::string& text, BoundKey (&keys)[kMaxBoundKeys], std::string* error);
// The list ParseKeyList reads back: each bound key by name (by nameOf's, when given), in order.
std::string FormatKeyList(const BoundKey (&keys)[kMaxBoundKeys], std::string (*nameOf)(const BoundKey&) = KeyName);
// "7, 9": one to kMaxBoundButtons button numbers, 0 to kMaxPadButton.
bool ParseButtonList(const std::string& text, int (&buttons)[kMaxBoundButtons], std::string* error);
std::string FormatButtonList(const int (&buttons)[kMaxBoundButtons]);

#endif
