#ifndef FARRUN_SCREENLOOP_H
#define FARRUN_SCREENLOOP_H

#include <SDL.h>

#include <functional>

#include "GamePhase.h"

// What the title or the result screen gives the screen loop; the loop does the rest alike for
// both: the picture's bouncing drop, the passes, the lockout and when the picture is shown.
struct ScreenParts {
    GamePhase phase;                              // told before each show: the title or the result
    int keyWait;                                  // passes before a key or pad button counts
    std::function<bool(bool keysCount)> events;   // reads every pending event; true when the window must be shown anew
    std::function<void(int row)> draw;            // the picture, top edge at row, and what is on it
    std::function<void()> show;                   // shows the picture drawn
    std::function<void()> follow;                 // at every pass, shown or not: the saves handed over are followed
    std::function<bool()> over;                   // asked after each pass: the screen has ended
};

// One pass after another until the screen is over: every pending event read, one step of the
// drop, the picture drawn and shown. Not paced: each pass is one step of the drop and one show.
void RunScreen(const ScreenParts& parts);
// The screen paced by the clock: a pass each millisecond, and the picture shown at most once
// every showEveryMs, and only when it moved (or the window needs it).
void RunPacedScreen(const ScreenParts& parts, Uint32 showEveryMs);

#endif
