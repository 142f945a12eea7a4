#ifndef FARRUN_DEVICES_H
#define FARRUN_DEVICES_H

#include "Gamepad.h"
#include "Present.h"

// What a game plays on: the window with its picture, and the pad. A game of the designed retry
// opens its own and closes them at its end; a run that keeps its window from game to game opens
// them once and lends them to every game.
class Devices {
public:
    Present present;   // the window and the game's 420x250 picture in it
    Gamepad pad;       // opened with the window; a game reads its joystick with held bits of its own

    // SDL's video and a black window, then the pad; false when SDL or the window cannot be had.
    bool Open(int scaleOption, bool startFullscreen);
    // The pad, then the window and SDL itself.
    void Close();
};

#endif
