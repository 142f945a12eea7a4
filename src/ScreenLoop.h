#ifndef FARRUN_SCREENLOOP_H
#define FARRUN_SCREENLOOP_H

#include <functional>

#include "Input.h"

class GameBase;

// What the title or the result screen gives the screen loop; the loop does the rest alike for
// both: the drop-in, the display keys, the mute key, a window close, the flip and the lockout.
struct ScreenParts {
    InputScreen input;                             // whose keys these are: the title's or the result's
    int keyWait;                                   // passes before a key or pad button counts
    std::function<void(Commands commands)> press;  // what a key-down or pad button asks, after the lockout
    std::function<void(int row)> draw;             // the picture, top edge at row, and what is on it
    std::function<bool()> over;                    // asked after each pass: the screen has ended
};

// One pass after another until the screen is over: every pending event read, one step of the
// picture's bouncing drop, the picture drawn and shown. The designed screens run a pass a flip;
// with the comforts they are paced by the clock.
void RunScreen(GameBase& game, const ScreenParts& parts);

#endif
