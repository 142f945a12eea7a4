#ifndef FARRUN_EVENTS_H
#define FARRUN_EVENTS_H

// Key, pad and window events, pushed onto SDL's queue (SDL must be running). Shared by the tests and
// the benchmark, which keeps its own clock and so links only this part of the test support.

#include <SDL.h>

void PushKeyDown(SDLKey key);
void PushKeyUp(SDLKey key);
void PushQuit();
// Events of a joystick (by default the first, SDL's device 0), as a pad sends them.
void PushPadAxis(Uint8 axis, Sint16 value, Uint8 pad = 0);
void PushPadHat(Uint8 value, Uint8 hat = 0, Uint8 pad = 0);
void PushPadButton(Uint8 button, bool down, Uint8 pad = 0);
// The window gaining (gain 1) or losing (gain 0) the states given (SDL_APPINPUTFOCUS ...).
void PushActive(Uint8 gain, Uint8 state);

#endif
