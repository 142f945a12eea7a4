/*
 * Builds SDL 1.2 events by hand and puts them on SDL's queue, so a test can press a key, move a
 * pad or change the window as if it had happened. Each event is zeroed first, so any field left
 * unset reads as 0.
 */
#include "Events.h"

namespace {
void PushKey(Uint8 type, SDLKey key)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    // The state follows the type, as in a real key event; the modifiers and unicode stay 0.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
}

void PushKeyDown(SDLKey key) { PushKey(SDL_KEYDOWN, key); }
void PushKeyUp(SDLKey key) { PushKey(SDL_KEYUP, key); }

void PushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void PushPadAxis(Uint8 axis, Sint16 value, Uint8 pad)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = SDL_JOYAXISMOTION;
    e.jaxis.which = pad;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    SDL_PushEvent(&e);
}

void PushPadHat(Uint8 value, Uint8 hat, Uint8 pad)
{
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.type = SDL_JOYHATMOTION;
    e.jhat.which = pad;
    e.jhat.hat = hat;
    e.jhat.value = value;
    SDL_PushEvent(&e);
}

void PushPadButton(Uint8 button, bool down, Uint8 pad)
{
    SDL_Event e{};
    // The type and the state both follow down, so a press and a release are never mixed.
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.which = pad;
    e.jbutton.button = button;
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushActive(Uint8 gain, Uint8 state)
{
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    SDL_PushEvent(&e);
}
