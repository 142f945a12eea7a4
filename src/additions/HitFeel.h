#ifndef FARRUN_HITFEEL_H
#define FARRUN_HITFEEL_H

#include <SDL.h>

#include "CharaClass.h"

// A hit is felt (a comfort of the default game): on a knock-out the runner flashes white, the
// picture shakes a few pixels for less than a quarter second (unless the player turned the shake
// off), and a small burst of sparks flies from the runner; the runner plays the hit sound itself.
// The effects take their numbers from a generator of their own, never the shots', and only draw:
// nothing of the game's state changes with them.

constexpr int kHitSparks = 16;       // sparks flung from a hit
constexpr int kFlashFrames = 8;      // frames of the runner's flash, shown on every other one
constexpr int kShakeFrames = 14;     // frames the picture shakes: 224 ms of 16 ms frames
constexpr int kShakePixels = 3;      // the largest offset, at the shake's start

// One spark of a hit.
struct Spark {
    float x, y;      // screen place of its top-left pixel
    float vx, vy;    // pixels a frame; gravity pulls vy down
    int life;        // frames left; 0 for a spark not shown
    Uint8 shade;     // which of the sparks' colours
};

class HitFeel {
public:
    bool on;                       // the effects are shown (the comforts); off in the designed game
    bool shake;                    // the picture shakes on a hit (the setting `shake`)
    bool reduced;                  // motion = reduced (an assist): no flash, and the sparks stay where they start
    SDL_Surface* flashSheet;       // the runner's sheet in white, black left out; null when it has none
    Uint32 random;                 // the effects' own generator (xorshift), never the shots'
    int livesSeen;                 // the runner's lives after the previous frame: fewer means a hit
    int flashLeft;                 // frames of flash still to show
    int shakeLeft;                 // frames of shake still to show
    int shakeX, shakeY;            // this frame's offset of the picture
    Spark sparks[kHitSparks];      // the sparks of the latest hit

    HitFeel();
    ~HitFeel();
    HitFeel(const HitFeel&) = delete;
    HitFeel& operator=(const HitFeel&) = delete;

    // The white copy of the runner's sheet that the flash draws.
    void MakeFlash(SDL_Surface* runnerSheet);
    // After the runner's update: a life gone starts the effects; the running ones step a frame.
    void Notice(const CChara& chara);
    // The flash on the runner and the sparks, drawn after the runner.
    void Draw(const CChara& chara, SDL_Surface* screen);
    // Moves the finished picture by this frame's shake, the uncovered edge black.
    void Shake(SDL_Surface* screen) const;
    // This frame's move of the picture by Shake; 0 when it stands still.
    int ShiftX() const;
    int ShiftY() const;

private:
    int Roll(int below);           // a number from 0 to below - 1 from the effects' own generator
    void Start(const CChara& chara);
};

// Moves a picture's pixels by (dx, dy), filling what nothing covers with 0.
void ShiftPicture(SDL_Surface* picture, int dx, int dy);

#endif
