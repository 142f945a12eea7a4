#ifndef FARRUN_ENEMY_H
#define FARRUN_ENEMY_H

#include <SDL.h>

#include "SpriteClass.h"

constexpr int kShotCount = 20;   // the fixed pool of shots

// One shot: enters at the right edge and flies left at its own speed plus the scroll.
struct EnemyShot {
    float x;       // screen x of the left edge; a whole number while in play
    float y;       // screen y of the top edge, 0 to 249
    int active;    // 1 while in play, 0 for a free slot
    float speed;   // own leftward speed, 1.0 or 2.0
};

// Enemy fire, paced by the remaining time so it grows denser as the clock runs down.
class EnemyClass {
public:
    CSprite image;                 // "./Images/Beam.bmp"; a shot is its 32x32 cell at (0, 0), black transparent
    int shotWait;                  // frames until the next shot may spawn
    EnemyShot shot[kShotCount];    // the pool, in slot order

    EnemyClass();
    ~EnemyClass() {}

    void MakeShot(float time);
    void MoveAllShot(int scroll);
    void DrawAllShot(SDL_Surface* screen);
};

#endif
