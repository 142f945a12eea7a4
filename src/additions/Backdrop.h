#ifndef FARRUN_BACKDROP_H
#define FARRUN_BACKDROP_H

#include <SDL.h>

#include "DataFiles.h"
#include "SpriteClass.h"

// The sky moves one pixel for every this many of the terrain, so it looks far away.
constexpr int kBackdropSlowdown = 4;

// A picture drawn under the terrain, scrolled slower than it and wrapped at its edges. It is
// never part of the composed map image: the probes see only the terrain.
class Backdrop {
public:
    CSprite picture;          // the picture as read from the file; empty when it is missing or broken
    SDL_Surface* converted;   // the picture in the screen's format (5-6-5 from the load on); owned

    Backdrop();
    explicit Backdrop(const char* path);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Reads the picture; a missing or broken one prints "Not Found PATH" and leaves the sky black.
    void Load(const char* path);
    bool Loaded() const { return picture.surface != nullptr; }
    // Forgets the picture: the terrain's empty places are black again.
    void Clear();

    // The picture's column shown at the screen's left edge for this score.
    int OffsetFor(int score) const;

    // Fills [0, w) x [0, h) of a 16-bit software screen with the picture scrolled for the score,
    // repeated where the screen is larger. False, having drawn nothing, without a picture or on
    // a screen of another kind.
    bool Draw(SDL_Surface* screen, int w, int h, int score);

private:
    bool ConvertFor(SDL_Surface* screen);
};

#endif
