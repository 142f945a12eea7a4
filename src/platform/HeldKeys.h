#ifndef FARRUN_HELDKEYS_H
#define FARRUN_HELDKEYS_H

#include <SDL.h>

#include "KeyBindings.h"

// Which of play's keys (as bound) are down on the keyboard right now, asked of X itself where the window is
// on X, else of SDL's key state. Classic SDL 1.2 forgets held keys when it sets a video mode: it
// queues a release for each and drops the real release that follows; X still knows.
class HeldKeys {
public:
    // Play's key bits of the keys down now, as bound; `otherwise` where X cannot be asked.
    static Uint8 Now(const KeyBindings& bindings, Uint8 otherwise);
    // Play's key bits SDL's own key state holds down, as bound.
    static Uint8 FromSdl(const KeyBindings& bindings);
    // X can be asked: the window is on X.
    static bool FromX();
    // Takes out of SDL's queue the key releases it made up when it set a video mode.
    static void DropQueuedReleases();
};

#endif
