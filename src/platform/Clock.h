#ifndef FARRUN_CLOCK_H
#define FARRUN_CLOCK_H

#include <SDL.h>

// The game's clock: SDL's milliseconds and waits, as the frame pacing and the pause use them.
// The game reads the time only through ClockTicks and ClockDelay, never SDL_GetTicks or SDL_Delay
// directly, so that a test or the benchmark can put a clock of its own in place of SDL's: it sets
// GameClock() once, before the game runs. SDL's own threads (the sound's) keep SDL's clock.
struct ClockFunctions {
    Uint32 (*ticks)();           // milliseconds since SDL started
    void (*delay)(Uint32 ms);    // waits at least ms milliseconds
    // SDL has just been started again (a retry's new game): SDL's own count starts again from 0
    // by itself, another clock may follow it.
    void (*sdlStarted)();
};

// SDL's own clock.
ClockFunctions SdlClock();
// The clock the game reads: SDL's unless replaced.
ClockFunctions& GameClock();

Uint32 ClockTicks();
void ClockDelay(Uint32 ms);
void ClockSdlStarted();

#endif
