/*
 * Routes every time read and wait through one static set of function pointers, which starts as
 * SDL's and can be swapped whole.
 */
#include "Clock.h"

namespace {
// SDL restarts its own count at zero, so nothing needs doing.
void SdlStartsItsCount() {}
}

ClockFunctions SdlClock() { return ClockFunctions{SDL_GetTicks, SDL_Delay, SdlStartsItsCount}; }

ClockFunctions& GameClock()
{
    static ClockFunctions clock = SdlClock();   // replaced by tests and the benchmark
    return clock;
}

Uint32 ClockTicks() { return GameClock().ticks(); }

void ClockDelay(Uint32 ms) { GameClock().delay(ms); }

void ClockSdlStarted() { GameClock().sdlStarted(); }
