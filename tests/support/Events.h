#ifndef FARRUN_EVENTS_H
#define FARRUN_EVENTS_H

// Key and window events, pushed onto SDL's queue (SDL must be running). Shared by the tests and
// the benchmark, which keeps its own clock and so links only this part of the test support.

#include <SDL.h>

void PushKeyDown(SDLKey key);
void PushKeyUp(SDLKey key);
void PushQuit();

#endif
