#include "Input.h"

#include "HeldKeys.h"
#include "Options.h"

Input::Input(const KeyBindings* runBindings, const Options* runOptions) : bindings(runBindings), options(runOptions) {}

bool Input::Means(KeyAction action, SDLKey key, SDLMod mod) const { return bindings->Means(action, key, mod); }

Commands Input::Read(const SDL_Event& event, InputScreen screen)
{
    const bool holds = screen == InputScreen::kPlay || screen == InputScreen::kPause;
    switch (event.type) {
    case SDL_KEYDOWN: return ReadKeyDown(event.key.keysym.sym, event.key.keysym.mod, screen);
    case SDL_KEYUP:
        if (holds) SetKeyStateUp(event.key.keysym.sym);
        return {};
    case SDL_JOYAXISMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return ReadPad(event, screen);
    default: return ReadWindow(event, screen);
    }
}

// F11 or Alt+Enter (or the keys bound instead) switches the mode in every loop, and no loop sees
// the key itself, nor Alt pressed alone, which would otherwise count as the title's "any key"
// before its Enter came. Alt is taken as the switch's first half: play asks again which keys are
// down, and the picture is shown again.
Commands Input::ReadKeyDown(SDLKey key, SDLMod mod, InputScreen screen)
{
    Commands commands;
    const bool holds = screen == InputScreen::kPlay || screen == InputScreen::kPause;
    if (key == SDLK_LALT || key == SDLK_RALT) {
        if (holds) TakeKeysDown(keyboardKeys);
        commands.Add(Command::kShow);
        return commands;
    }
    if (Means(KeyAction::kFullscreen, key, mod)) {
        commands.Add(Command::kFullscreen);
        return commands;
    }
    const bool comfort = options->comfort;
    switch (screen) {
    case InputScreen::kPlay:
    case InputScreen::kPause: return ReadPlayKey(key);
    case InputScreen::kTitle:
        // Escape or Q ends the program on the title with the comforts, as closing the window does;
        // on the designed title every key starts play, the sound key too. With the comforts the
        // sound key only mutes: a player who silences the title tune is not thrown into play.
        if (comfort && Means(KeyAction::kQuitTitle, key)) {
            commands.Add(Command::kQuit);
            return commands;
        }
        if (Means(KeyAction::kSound, key)) commands.Add(Command::kSound);
        if (!(comfort && Means(KeyAction::kSound, key))) commands.Add(Command::kStart);
        return commands;
    case InputScreen::kResult:
        if (Means(KeyAction::kSound, key)) commands.Add(Command::kSound);
        if (key == SDLK_e || (comfort && key == SDLK_ESCAPE)) commands.Add(Command::kExit);
        if (key == SDLK_r) commands.Add(Command::kRetry);
        return commands;
    }
    return commands;
}

// A key of play or of a paused game: the sound key mutes, a pause key pauses (or resumes), Q quits
// a paused game, G shows or hides the ghost; every key but those two feeds the held bits.
Commands Input::ReadPlayKey(SDLKey key)
{
    Commands commands;
    if (Means(KeyAction::kSound, key)) commands.Add(Command::kSound);
    if (Means(KeyAction::kPause, key)) {
        commands.Add(Command::kPause);
        return commands;
    }
    if (Means(KeyAction::kQuitPaused, key)) {
        commands.Add(Command::kQuit);
        return commands;
    }
    if (Means(KeyAction::kGhost, key)) commands.Add(Command::kGhost);
    SetKeyStateDown(key);
    return commands;
}

// In play and paused the pad feeds the held bits and its Start pauses; on the title any button
// starts play, and on the result its retry and exit buttons count.
Commands Input::ReadPad(const SDL_Event& event, InputScreen screen)
{
    Commands commands;
    switch (screen) {
    case InputScreen::kPlay:
    case InputScreen::kPause:
        if (pad.Read(event, *bindings) == PadPress::kStart) commands.Add(Command::kPause);
        return commands;
    case InputScreen::kTitle:
        if (pad.Press(event, *bindings) != PadPress::kNone) commands.Add(Command::kStart);
        return commands;
    case InputScreen::kResult: {
        const PadPress press = pad.Press(event, *bindings);
        if (press == PadPress::kSecond) commands.Add(Command::kExit);
        if (press == PadPress::kFirst) commands.Add(Command::kRetry);
        return commands;
    }
    }
    return commands;
}

// The window's events. A lost focus lets go of every key, as the window hears no release while
// another has the keyboard; a paused game given the keyboard back holds what is down then, as
// SDL learnt it on coming back.
Commands Input::ReadWindow(const SDL_Event& event, InputScreen screen)
{
    Commands commands;
    const bool holds = screen == InputScreen::kPlay || screen == InputScreen::kPause;
    if (event.type == SDL_QUIT) {
        commands.Add(Command::kClose);
    } else if (event.type == SDL_VIDEOEXPOSE) {
        commands.Add(Command::kShow);
    } else if (event.type == SDL_ACTIVEEVENT && holds) {
        if (screen == InputScreen::kPause && GainsFocus(event)) TakeKeysFromSdl();
        if (LosesFocus(event)) {
            keyboardKeys = 0;
            commands.Add(Command::kFocusLost);
        } else {
            commands.Add(Command::kShow);
        }
    } else if (GainsFocus(event)) {
        commands.Add(Command::kShow);
    }
    return commands;
}

void Input::SetKeyStateDown(SDLKey key) { keyboardKeys = static_cast<Uint8>(keyboardKeys | bindings->Bits(key)); }

void Input::SetKeyStateUp(SDLKey key) { keyboardKeys = static_cast<Uint8>(keyboardKeys & ~bindings->Bits(key)); }

// Classic SDL queued a release of every key it held down: those keys are still down (the loops of
// play ask X what is down instead, where it can). The screens hold no keys.
void Input::ModeSwitched(InputScreen screen)
{
    HeldKeys::DropQueuedReleases();
    if (screen == InputScreen::kPlay || screen == InputScreen::kPause) TakeKeysDown(keyboardKeys);
}

// X's word where the window is on X, as classic SDL 1.2 forgets held keys when it sets a video
// mode. Keys X holds down that SDL does not know of will bring no release event: ReleaseKeysLetGo
// asks X about them.
void Input::TakeKeysDown(Uint8 otherwise)
{
    keyboardKeys = HeldKeys::Now(*bindings, otherwise);
    keysPastSwitch = HeldKeys::FromX() ? static_cast<Uint8>(keyboardKeys & ~HeldKeys::FromSdl(*bindings)) : 0;
}

void Input::TakeKeysFromSdl() { TakeKeysDown(HeldKeys::FromSdl(*bindings)); }

void Input::ReleaseKeysLetGo()
{
    if (keysPastSwitch == 0) return;
    const Uint8 down = HeldKeys::Now(*bindings, keysPastSwitch);
    keyboardKeys = static_cast<Uint8>(keyboardKeys & ~(keysPastSwitch & ~down));
    keysPastSwitch = static_cast<Uint8>(keysPastSwitch & down);
}

bool LosesFocus(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
           (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

bool GainsFocus(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && event.active.gain != 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0;
}
