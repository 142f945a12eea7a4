#ifndef FARRUN_SHOTBURSTS_H
#define FARRUN_SHOTBURSTS_H

#include <SDL.h>

#include "Enemy.h"
#include "SpriteClass.h"

// Shots meet the ground (a comfort of the default game): a shot is fired only where the right
// edge shows sky, and a shot whose head reaches solid terrain bursts there, a few frames of burst art
// and a soft sound, instead of flying on inside the ground.

constexpr int kBurstFrames = 4;          // cells of the burst sheet, shown one after another
constexpr int kBurstFrameLength = 3;     // game frames each cell is shown

// One burst on the ground.
struct Burst {
    int x;        // screen x of the cell's left edge, where the shot's cell was
    int y;        // screen y of the cell's top edge
    int age;      // game frames since the shot burst
    bool active;  // shown until its last cell has been shown
};

class ShotBursts {
public:
    CSprite image;              // "./Images/Burst.bmp": kBurstFrames 32x32 cells in a row, black transparent
    Burst burst[kShotCount];    // at most one a shot slot
    int lastScore;              // the score the bursts were last moved to: they stay where the ground is

    ShotBursts();
    // Reads the burst sheet; only the default game shows bursts, so only it reads the file.
    void LoadArt();

    // True when a shot at the right edge would have its head inside the terrain there: such a
    // shot is never fired.
    static bool StartsInGround(const EnemyShot& shot, SDL_Surface* map);
    // True when the shot's head overlaps solid terrain in the composed map image.
    static bool MeetsGround(const EnemyShot& shot, SDL_Surface* map);
    // Every shot in play whose head meets the ground bursts and leaves play.
    void Meet(EnemyShot* shots, SDL_Surface* map);
    // The bursts move with the terrain to the score and grow a frame older.
    void Follow(int score);
    void Draw(SDL_Surface* screen);
};

#endif
