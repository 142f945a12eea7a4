#ifndef FARRUN_ASSISTS_H
#define FARRUN_ASSISTS_H

#include <SDL.h>

// The assists that change which keys a player must hold. They write into the frame's key byte
// what a player holding the keys would have written, so a recorded run carries them and plays
// the same without them; the rules, counted in frames, never learn of them.
class AssistKeys {
public:
    bool autoRun = false;   // run-mode = auto: Right is held for the player, and a tap of it dashes
    bool tapJump = false;   // jump-mode = tap: a press of Up holds it for a full charge

    // Once a frame: the key byte to play from the keys the player holds.
    Uint8 Apply(Uint8 held);

private:
    Uint8 heldBefore_ = 0;   // the keys the player held the frame before
    int releaseLeft_ = 0;    // frames Right is still written released, for a tap's dash
    int chargeLeft_ = 0;     // frames Up is still written held, for a tap's full charge
};

// The time one frame is paced to at speed percent of the game's pace, in whole milliseconds;
// *carry keeps the fraction left over for the next frame, so the frames average the exact period.
int PacedPeriod(int speed, float* carry);

#endif
